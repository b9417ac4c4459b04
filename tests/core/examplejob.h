#pragma once

#include "core/gocommand.h"
#include "core/launcherstate.h"

namespace tintwell::test {

// The worked example job in Windows style: tree.bmp from "C:\My Pictures\"
// to small.pcx in D:\Out (another location), 64 colours, overwrite on.
inline LauncherState exampleState()
{
    LauncherState state;
    state.brightPath = QStringLiteral("C:\\Program Files\\Bright");
    state.loadPath = QStringLiteral("C:\\My Pictures\\");
    state.savePath = QStringLiteral("D:\\Out");
    state.imageBaseName = QStringLiteral("tree");
    state.imageExtension = QStringLiteral(".bmp");
    state.inputExtension = QStringLiteral(".bmp");
    state.fileMode = FileMode::Single;
    state.switchString = QStringLiteral(" -colors 64");
    return state;
}

inline JobChoices exampleChoices()
{
    JobChoices choices;
    choices.outputType = OutputType::Pcx;
    choices.newName = QStringLiteral("small");
    choices.useOriginalName = false;
    choices.overwrite = true;
    choices.inputType = InputType::Bmp;
    return choices;
}

}  // namespace tintwell::test
