#include "ui/switches/switchesdialog.h"

#include "core/messagesink.h"
#include "ui/common/accesskeyguard.h"
#include "ui/common/filedialog.h"
#include "ui/common/plainlabel.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/twips.h"
#include "ui/common/wrappingbutton.h"
#include "ui/switches/switchcontrols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace tintwell {

namespace {

// The heading label with an etched line filling the rest of its row; the line
// follows the label's width when a language changes its text.
QWidget* headingRow(const SwitchControl& row, QWidget* page)
{
    // For a row named X the container is XRow, the label X and the line XLine. buildPages() looks
    // the label up by the plain name to register its caption, so the names here and there must
    // agree.
    auto* container = new QWidget(page);
    container->setObjectName(QLatin1String(row.name) + QLatin1String("Row"));
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* text = plainLabel(QString::fromUtf8(row.caption), container);
    text->setObjectName(QLatin1String(row.name));
    // A fixed policy holds the label at the width of its text, while the stretch of 1 on the line
    // below hands the line all the remaining width.
    text->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* line = new QFrame(container);
    line->setObjectName(QLatin1String(row.name) + QLatin1String("Line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumWidth(0);
    layout->addWidget(text);
    layout->addWidget(line, 1);
    return container;
}

}  // namespace

SwitchesDialog::SwitchesDialog(FilePicker& picker, MessageSink& messages, QWidget* parent)
    : SwitchesDialog(picker, messages, switchControls(), parent)
{
}

SwitchesDialog::SwitchesDialog(FilePicker& picker, MessageSink& messages, std::span<const SwitchControl> rows,
                               QWidget* parent)
    // A dialog of fixed size, not a tool window: Wine draws a tool window
    // with a small caption whose close button shows as an "r" (a glyph of a
    // font it lacks), and a desktop may hide a tool window from its list.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      messages_(messages)
{
    setObjectName(QStringLiteral("frmSwitches"));
    const QString title = QStringLiteral("Advanced Switches");
    setWindowTitle(title);
    texts_.addTitle([this](const QString& text) { setWindowTitle(text); }, title, {langentry::advancedButton});
    setFixedSize(twipsSize(9000, 5790));

    buildPages(rows);
    buildBottomRow();

    // OK is the default button, whatever has the focus: Enter presses it,
    // and Escape presses Cancel (QDialog rejects).
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    findChild<QPushButton*>(QStringLiteral("cmdOk"))->setDefault(true);

    // Palette files are bitmaps as a rule, but the tool judges what it gets.
    paletteDialog_ = new FileOpenDialog(picker, QStringLiteral("dlgPalette"), this);
    constexpr const char* bitmapsFirst = "Bitmap (*.bmp)|*.bmp|";
    constexpr const char* everyFile = " (*.*)|*.*";
    const QString paletteFilter = QLatin1String(bitmapsFirst) + QStringLiteral("All files") + QLatin1String(everyFile);
    paletteDialog_->setFilter(paletteFilter);
    texts_.add([this](const QString& text) { paletteDialog_->setFilter(text); }, paletteFilter,
               {langentry::fileTypeAll, bitmapsFirst, everyFile});
    // A title of its own: no caption of the dialog reads as one.
    const QString paletteTitle = QStringLiteral("Palette picture");
    paletteDialog_->setTitle(paletteTitle);
    texts_.add([this](const QString& text) { paletteDialog_->setTitle(text); }, paletteTitle,
               {langentry::paletteDialogTitle});

    tabs_->setCurrentIndex(0);
    maskingToggled();
    keepAccessKeysOutOfBoxes(this);
}

void SwitchesDialog::buildPages(std::span<const SwitchControl> rows)
{
    tabs_ = new TabControl(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->setGeometry(twipsRect(0, 0, 9015, 5175));

    for (const SwitchPage& page : switchPages()) {
        const QString caption = QString::fromUtf8(page.caption);
        const int index = tabs_->addTab(new QWidget, caption);
        texts_.add([this, index](const QString& text) { tabs_->setTabText(index, text); }, caption,
                   page.translation);
    }

    maskingOptions_ = new QButtonGroup(this);
    maskingOptions_->setObjectName(QStringLiteral("maskingOptions"));
    maskingOptions_->setExclusive(true);

    const SwitchChoices initial;
    for (const SwitchControl& row : rows) {
        QWidget* page = tabs_->widget(row.page);
        const QString caption = QString::fromUtf8(row.caption);
        QWidget* widget = nullptr;
        switch (row.kind) {
        case ControlKind::Check: {
            auto* box = new QCheckBox(caption, page);
            box->setChecked(initial.*row.flag);
            widget = box;
            break;
        }
        case ControlKind::Option: {
            auto* option = new WrappingRadioButton(caption, page);
            maskingOptions_->addButton(option);
            widget = option;
            break;
        }
        case ControlKind::Value: {
            auto* box = new QLineEdit(initial.*row.value, page);
            // Only the characters of its rule can be typed or pasted; a
            // file name may hold anything.
            const SwitchValueOf of = switchValueFor(QLatin1String(row.name));
            if (of.value && !typingPattern(of.value->rule.kind).isEmpty())
                box->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(typingPattern(of.value->rule.kind)), box));
            widget = box;
            break;
        }
        case ControlKind::Button:
            widget = new QPushButton(caption, page);
            break;
        case ControlKind::Label: {
            QLabel* text = plainLabel(caption, page);
            text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            widget = text;
            break;
        }
        case ControlKind::Heading:
            widget = headingRow(row, page);
            break;
        }
        if (row.kind != ControlKind::Heading)
            widget->setObjectName(QLatin1String(row.name));
        if (row.role == ControlRole::Inert)
            widget->setEnabled(false);
        QRect rect = twipsRect(row.left, row.top, row.width, row.height);
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !qobject_cast<QPushButton*>(widget))
            rect = withRoomForBoxAndLine(button, rect);
        tabs_->place(row.page, widget, rect);
        // A heading's caption is on the label inside its row.
        QObject* captioned = row.kind == ControlKind::Heading ? widget->findChild<QLabel*>(QLatin1String(row.name))
                                                              : static_cast<QObject*>(widget);
        texts_.add(captioned, caption, row.translation);
        controls_.push_back({row, widget});
    }

    // A value box is named after the check box or option it belongs to (the
    // nearest one before it in the table), and after its own "R", "G" or "B"
    // label, whose buddy it is.
    const SwitchControl* owner = nullptr;
    QLabel* ownLabel = nullptr;
    for (const BuiltControl& control : controls_) {
        if (control.row.kind == ControlKind::Check || control.row.kind == ControlKind::Option) {
            owner = &control.row;
        } else if (control.row.kind == ControlKind::Label) {
            ownLabel = static_cast<QLabel*>(control.widget);
        } else if ((control.row.kind == ControlKind::Value || control.row.kind == ControlKind::Button) && owner) {
            QString suffix;
            if (ownLabel) {
                ownLabel->setBuddy(control.widget);
                suffix = QStringLiteral(": ") + titleFromCaption(ownLabel->text());
            }
            texts_.addAccessibleName(control.widget, QString::fromUtf8(owner->caption), owner->translation, suffix);
            ownLabel = nullptr;
        }
    }

    // A ticked switch starts with values it takes: a value box the user
    // emptied gets its opening value back when the box is ticked again.
    for (const BuiltControl& control : controls_) {
        auto* box = qobject_cast<QAbstractButton*>(control.widget);
        if (!box || !control.row.flag)
            continue;
        const SwitchRow* row = nullptr;
        for (const SwitchRow& candidate : switchRows()) {
            if (candidate.chosen == control.row.flag)
                row = &candidate;
        }
        if (!row)
            continue;
        connect(box, &QAbstractButton::toggled, this, [this, row, initial](bool ticked) {
            if (!ticked)
                return;
            for (const SwitchValue& value : row->values) {
                auto* valueBox = value.box ? findChild<QLineEdit*>(QLatin1String(value.box)) : nullptr;
                if (valueBox && valueBox->text().isEmpty())
                    valueBox->setText(initial.*value.member);
            }
        });
    }

    // Nothing is selected until the user picks an option.
    for (QAbstractButton* option : maskingOptions_->buttons())
        option->setChecked(false);

    maskingBox_ = findChild<QCheckBox*>(QStringLiteral("chkMasking"));
    paletteBox_ = findChild<QLineEdit*>(QStringLiteral("txtPalette"));
    connect(maskingBox_, &QCheckBox::toggled, this, &SwitchesDialog::maskingToggled);
    connect(findChild<QPushButton*>(QStringLiteral("cmdBrowse")), &QPushButton::clicked, this,
            &SwitchesDialog::browseForPalette);
}

void SwitchesDialog::buildBottomRow()
{
    const QString seeHelpText = QStringLiteral("See help for more info about switches");
    QLabel* seeHelp = plainLabel(seeHelpText, this);
    seeHelp->setObjectName(QStringLiteral("lblSeeHelp"));
    texts_.add(seeHelp, seeHelpText, {langentry::seeHelpNote});
    // 3315 twips wide by the layout, but at 9.75 points the note is wider than
    // that in most fonts: it may use the free room up to the OK button.
    seeHelp->setGeometry(twipsRect(120, 5280, 3315, 240));
    seeHelp->resize(twips(6000 - 120), seeHelp->height());
    QFont font = seeHelp->font();
    font.setPointSizeF(9.75);
    seeHelp->setFont(font);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setGeometry(twipsRect(6120, 5280, 1335, 375));
    connect(ok, &QPushButton::clicked, this, &SwitchesDialog::okClicked);

    const QString cancelText = QStringLiteral("&Cancel");
    auto* cancel = new QPushButton(cancelText, this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(twipsRect(7560, 5280, 1335, 375));
    texts_.add(cancel, cancelText, {langentry::cancelButton});
    connect(cancel, &QPushButton::clicked, this, &SwitchesDialog::cancelClicked);
}

SwitchChoices SwitchesDialog::choices() const
{
    // Members without a control in the table keep their defaults. Disabled controls are read as
    // well, so a masking option can be true here while chkMasking is false; buildSwitches() and
    // the value rules test chkMasking themselves.
    SwitchChoices now;
    for (const BuiltControl& control : controls_) {
        // The casts are unchecked: a row with a flag must be a check box or option button, and a
        // row with a value must be a line edit, as the makers in switchrow arrange.
        if (control.row.flag)
            now.*control.row.flag = static_cast<QAbstractButton*>(control.widget)->isChecked();
        if (control.row.value)
            now.*control.row.value = static_cast<QLineEdit*>(control.widget)->text();
    }
    return now;
}

void SwitchesDialog::maskingToggled()
{
    // Only the enabled state changes. Selections and typed values survive, so they are back in
    // force if the user checks chkMasking again.
    const bool masking = maskingBox_->isChecked();
    for (const BuiltControl& control : controls_) {
        if (control.row.role == ControlRole::MaskingSubOption)
            control.widget->setEnabled(masking);
    }
}

void SwitchesDialog::browseForPalette()
{
    switch (paletteDialog_->open(this)) {
    case DialogResult::Picked:
        // Picking a file only fills the box; chkPalette still decides whether the palette goes
        // into the command. Cancelling or failing leaves the old path in place.
        paletteBox_->setText(paletteDialog_->fileName());
        break;
    case DialogResult::Cancelled:
        break;
    case DialogResult::Failed:
        messages_.show(MessageLevel::Error, defaultMessageTitle(), paletteDialog_->errorDescription());
        break;
    }
}

bool SwitchesDialog::valuesAreTakeable()
{
    const SwitchChoices now = choices();
    for (const BuiltControl& control : controls_) {
        if (control.row.kind != ControlKind::Value)
            continue;
        const SwitchValueOf of = switchValueFor(QLatin1String(control.row.name));
        // Only a value that goes into the command is checked.
        if (!of.value || !switchInForce(*of.row, now))
            continue;
        auto* box = static_cast<QLineEdit*>(control.widget);
        const auto problem = valueProblem(*of.value, box->text(), valueMessages_, style_);
        if (!problem)
            continue;
        tabs_->setCurrentIndex(control.row.page);
        messages_.show(MessageLevel::Warning, defaultMessageTitle(), *problem);
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return false;
    }
    return true;
}

void SwitchesDialog::okClicked()
{
    if (!valuesAreTakeable())
        return;
    switches_ = buildSwitches(choices(), style_);
    accept();
}

void SwitchesDialog::cancelClicked()
{
    // The switch string stays empty.
    reject();
}

}  // namespace tintwell
