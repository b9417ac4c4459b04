#pragma once

#include "core/gocommand.h"
#include "core/launcherstate.h"

namespace tintwell::test {

// The worked example job in Windows style: tree.bmp from "C:\My Pictures\"
// to small.pcx in D:\Out (another location), 64 colours, overwrite on.
inline LauncherState exampleState()
{
    LauncherState state;
    state.bPath = QStringLiteral("C:\\Program Files\\Bright");
    state.loadPath = QStringLiteral("C:\\My Pictures\\");
    state.savePath = QStringLiteral("D:\\Out");
    state.kuva = QStringLiteral("tree");
    state.strExt = QStringLiteral(".bmp");
    state.strInType = QStringLiteral(".bmp");
    state.fileMode = 1;
    state.strSwitches = QStringLiteral(" -colors 64");
    return state;
}

inline JobChoices exampleChoices()
{
    JobChoices choices;
    choices.outputType = OutputType::Pcx;
    choices.txtName = QStringLiteral("small");
    choices.chkName = false;
    choices.chkOverw = true;
    choices.optTypeI1 = 0;
    return choices;
}

}  // namespace tintwell::test
