#pragma once

#include "shell/language.h"
#include "shell/numbers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zunel::test {

// A temporary folder, a language table whose line n reads "Ln", and "," decimals for the test.
class LoadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        num::setDecimalSeparator(u',');
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath(QStringLiteral("PL.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 30; ++i)
            f.write(QStringLiteral("L%1\r\n").arg(i).toUtf8());
        f.close();
        ASSERT_EQ(language.load(f.fileName()), LanguageTable::LoadResult::Loaded);
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }

    QTemporaryDir dir;
    LanguageTable language;
};

} // namespace zunel::test
