// What every fuzz target shares: a check whose failure is a finding (the
// fuzzer keeps the input that caused it), and a quiet Qt.
#pragma once

#include <cstdio>
#include <cstdlib>

// A property the code under test must keep. A failure prints the condition
// and aborts, which libFuzzer reports as a crash and saves the input of.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__,          \
                         __LINE__);                                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

#ifdef QT_CORE_LIB
#include <QtGlobal>

// Qt's warnings (a file that cannot be opened, say) would slow every run
// down; the targets report through FUZZ_CHECK and the sanitizers only.
inline void quietQt()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}
#endif
