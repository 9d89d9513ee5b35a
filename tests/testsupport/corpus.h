#pragma once

#include <QString>

namespace pilo::test {

// The folder of real camera files beside the project (PILO_CORPUS), or "" when it is missing.
QString corpusDir();

// True when tests that need the corpus may skip: it is missing and this is not a CI run.
bool corpusMayBeSkipped();

} // namespace pilo::test

// Skips the test when the corpus is missing outside CI, and fails it when it is missing in CI.
#define PILO_REQUIRE_CORPUS() \
    do { \
        if (pilo::test::corpusDir().isEmpty()) { \
            if (pilo::test::corpusMayBeSkipped()) \
                QSKIP("the camera-file corpus is not beside the project"); \
            QFAIL("the camera-file corpus is missing in a CI run"); \
        } \
    } while (false)
