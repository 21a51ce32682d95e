#pragma once

#include "archive/importer.h"
#include "plantindex/plantindex.h"
#include "report/cyclereport.h"

#include <QDate>
#include <QString>
#include <QStringList>

// What the program's own work gives the plant's index as it happens: the cycles an import files,
// and the fields a saved report states of a cycle. The window and the companion both feed it
// through here. A feed never fails the work it follows: the files are filed and the report
// written whatever the index does, and an index that missed a feed catches up at its next update.
namespace zunel::plantindex {

struct FeedResult {
    QString index;    // the index as describe() names it (never the password); empty when unread
    bool fed = false; // the index was reached and took the feed
    int cycles = 0;   // cycles read or given their fields
    QString error;    // why the index did not take the feed, in words; empty when it did or had nothing to do
    QStringList messages; // the index's own notes: a damaged index rebuilt, a password not taken
    // Where fields the index did not take now are kept until it does (report::FieldStore); empty
    // when none wait.
    QString fieldsKeptIn;
};

// Reads the files the import filed (new or replaced) into the index of the program folder (with a
// trailing slash). Nothing is asked of the index when nothing was filed, nor when the index follows
// another archive than the program folder's Data folder (it reads its own archive).
FeedResult feedImport(const QString& programFolder, const archive::ImportResult& import, const QDate& today);

// The fields of a saved report, as the index keeps them of a cycle (report texts have no notes).
CycleFields cycleFields(const report::ReportFields& fields);

// Keeps the fields for each cycle file (a path; its oven is the name of its folder) under the
// cycle's identity, first in the program folder's report::FieldStore (a failure there is the
// result's error: nothing was kept), then in the index, which takes every field the store holds
// for it whenever it is opened. A report that states none of them leaves what an earlier report
// gave the cycles; a file without a dated row has no identity and is given none.
FeedResult feedFields(const QString& programFolder, const QStringList& cycleFiles,
                      const report::ReportFields& fields);

// Opens the plant's database of the program folder to see whether it can be reached; the embedded
// index is not looked at (nothing is asked of it).
FeedResult checkIndex(const QString& programFolder);

// What the user is told when a feed did not reach the index: why, and that the index catches up.
QString missedFeedText(const FeedResult& result);

} // namespace zunel::plantindex
