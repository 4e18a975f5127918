#pragma once

#include <QString>

namespace tavo {

// The eight print and entry settings of the settings dialog, kept in ORVO.INI, section [AFA],
// under "FmExtra_" + control name.
struct ExtraSettings {
    bool ckbSDate = true;          // system date and time on reports
    bool ckbWithClr = true;        // alternate line colours
    bool ckbDuplex = false;        // double-sided printing, vertical binding
    int rgPageSet = 0;             // 0 "Seite 1", 1 "Seite 1 von 20", 2 "Keine"
    bool ckbChangeFont = false;    // colour Sundays and holidays in date entry
    int rgPageSize = 1;            // 0 "Ganze Seite", 1 "Seitenbreite", 2 "Breite 100%"
    bool ckbPageContinue = false;  // preview shows pages continuously
    bool ckbUStVonBis = false;     // stored only, written back as read

    bool operator==(const ExtraSettings&) const = default;

    // Reads the keys from ORVO.INI with the defaults above; a page setting outside 0..2 reads
    // as its default.
    static ExtraSettings Read();
    // Writes all eight keys.
    void Write() const;

    static QString Key(const char* control) {
        return QStringLiteral("FmExtra_") + QLatin1String(control);
    }
    // One key of the options window (Key(control)) from ORVO.INI: a flag, or a page setting
    // that reads as `defaultValue` when missing or outside 0..2.
    static bool ReadFlag(const char* control, bool defaultValue);
    static int ReadChoice(const char* control, int defaultValue);
};

// The settings of the dialog's second page, read from a client settings file.
struct ClientWkSettings {
    int minWkNr = 1;     // "FmAswEAR_EdMinWKNR"
    int maxWkNr = 9990;  // "FmAswEAR_EdMaxWKNR"
    // The defaults without a file.
    static ClientWkSettings Read(const QString& clientIniPath);
};

}  // namespace tavo
