#pragma once

#include <QString>
#include <QStringList>

#include "years/YearFiles.h"

namespace tavo {

class Progress;
class UserPrompt;
class YearStore;

// The steps of a reorganisation as the dialog marks them.
enum class ReorgStep {
    TempFiles,   // "Temporäre Dateien löschen"
    GroupTable,  // "Gruppendatei bearbeiten"
    AssetTable,  // "Buchungsdatei bearbeiten"
    Master,      // "Stammdatei aktualisieren"
};

// What a reorganisation tells its window while it runs.
class ReorganisationObserver {
public:
    virtual ~ReorganisationObserver() = default;
    virtual void StepStarted(ReorgStep) {}
    virtual void StepDone(ReorgStep) {}
    // A year begins: its number and the names of its two tables.
    virtual void YearStarted(int /*year*/, const QString& /*groupTable*/,
                             const QString& /*assetTable*/) {}
    // The last year of the all-years loop is done.
    virtual void AllYearsDone() {}
    // A client begins (position 1 ... count).
    virtual void ClientStarted(int /*position*/, int /*count*/, const QString& /*number*/) {}
};

// The reorganisation ("Reorganisation"): repairs and normalises the tables of a client year by
// year: temporary files go, the group and asset tables get the current layout, defaults in
// empty fields, normalised keys, the year markers, the remaining life, zeroed group totals with
// the record counts, and their indexes anew.
//
// Progress runs over the records of the asset table being worked on; a cancel (the Progress
// reports it) lets the current year finish and stops the loops over years and clients.
class Reorganisation {
public:
    Reorganisation(YearStore& store, UserPrompt& prompt, Progress& progress,
                   ReorganisationObserver* observer = nullptr);

    // The folder of the program's work tables ("$$*.tmp", "$$*.dbf"); TempDirectory() unless
    // set.
    void SetTempDirectory(const QString& dir) { m_tempDir = dir; }

    // Step 1: deletes the temporary files of the program and of the client. A file that cannot
    // be deleted is reported and the next one is taken.
    void DeleteTemporaryFiles(const ClientPaths& client);
    // Step 2: the group table of a year.
    void ReorganiseGroupTable(const QString& path, int year);
    // Step 3: the asset table of a year, with the counts of the year's groups.
    void ReorganiseAssetTable(const QString& groupPath, const QString& assetPath, int year);

    // A client: all its years from the oldest to the newest, or the one year given; step 1
    // first. False when a cancel stopped the loop over the years before the newest.
    bool ReorganiseClient(const ClientPaths& client, bool allYears, int year, int systemYear);
    // All years of every client of the list, in list order. False when a cancel stopped it.
    bool ReorganiseClients(const QString& dataRoot, const QStringList& clientNumbers,
                           int systemYear);

private:
    // Upgrades an asset table of an older layout; false when it stays as it was.
    bool EnsureCurrentAssetLayout(const QString& assetPath);
    void ReorganiseYear(const ClientPaths& client, int year);
    void DeleteMatching(const QString& pathWithMask);
    void ReportNotUpgraded(const QString& path);
    bool Cancelled();

    YearStore& m_store;
    UserPrompt& m_prompt;
    Progress& m_progress;
    ReorganisationObserver* m_observer;
    ReorganisationObserver m_silent;
    QString m_tempDir;
};

}  // namespace tavo
