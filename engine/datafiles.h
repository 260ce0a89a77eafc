// The program's data files beside the executable: whether they can serve,
// and what the user is told when they cannot. A missing or broken file is
// said once, with its name and what to do, and the commands that need it
// are refused; nothing goes on as if it were there.
#pragma once

#include <QString>

// What to do about a missing or broken data file.
inline constexpr const char *reinstallAdvice = "Please reinstall the program.";

// Why the encoder program at `encoderPath` cannot run, as one line naming it
// and ending in the advice; "" when it is a file this user may run.
QString encoderProgramProblem(const QString &encoderPath);
