// Opens one of an authored list of folders in the desktop's file browser. Only a path of the list that
// names an existing directory is opened, by starting the desktop opener with the path as its single
// argument (no shell); anything else does nothing and logs a warning.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"

namespace Corvane::DevTools {

enum class DirPath { Path1 = 0, Path2 = 1 };

class JumpToDirectory : public engine::Behaviour {
  public:
    DirPath selectedDirPath = DirPath::Path1;
    std::vector<std::string> dirPaths;

    void JumpToSelectedDir();
    // True when the opener was started. Refuses anything that is not an existing directory.
    static bool JumpToDir(const std::string& dir);

    // The program started to open a folder ("xdg-open" unless replaced; tests put a harmless one here).
    static void SetOpenerProgram(std::string program);
    static const std::string& openerProgram();
    // Waits for every opener started so far to exit; returns how many were reaped.
    static int WaitForOpeners();
};

}  // namespace Corvane::DevTools
