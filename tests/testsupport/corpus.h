#pragma once

#include <QString>

namespace pilo::test {

// The folder of real camera files beside the project (PILO_CORPUS), or "" when it is missing.
QString corpusDir();

// The folder of RAW, HEIF and video files beside the project (PILO_FORMATS), or "" when it is
// missing.
QString formatsCorpusDir();

// True when tests that need the corpus may skip: it is missing and this is not a CI run.
bool corpusMayBeSkipped();

} // namespace pilo::test

// Skips the test when a corpus folder is missing outside CI, and fails it when it is missing in
// CI.
#define PILO_REQUIRE_FOLDER(folder, what) \
    do { \
        if ((folder).isEmpty()) { \
            if (pilo::test::corpusMayBeSkipped()) \
                QSKIP("the " what " is not beside the project"); \
            QFAIL("the " what " is missing in a CI run"); \
        } \
    } while (false)

#define PILO_REQUIRE_CORPUS() PILO_REQUIRE_FOLDER(pilo::test::corpusDir(), "camera-file corpus")
#define PILO_REQUIRE_FORMATS_CORPUS() \
    PILO_REQUIRE_FOLDER(pilo::test::formatsCorpusDir(), "folder of RAW, HEIF and video files")
