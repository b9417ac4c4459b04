#include "core/programinfo.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tintwell ") + tintwell::versionMajorMinor());
    window.show();
    return app.exec();
}
