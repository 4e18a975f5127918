#include "shell/ExtraSettings.h"

#include "shell/SettingsFiles.h"

namespace tavo {

bool ExtraSettings::ReadFlag(const char* control, bool defaultValue) {
    return ParamIniRead(Key(control), defaultValue).toBool();
}

int ExtraSettings::ReadChoice(const char* control, int defaultValue) {
    const int value = ParamIniRead(Key(control), defaultValue).toInt();
    return value >= 0 && value <= 2 ? value : defaultValue;
}

ExtraSettings ExtraSettings::Read() {
    const ExtraSettings d;
    ExtraSettings s;
    s.ckbSDate = ReadFlag("ckbSDate", d.ckbSDate);
    s.ckbWithClr = ReadFlag("ckbWithClr", d.ckbWithClr);
    s.ckbDuplex = ReadFlag("ckbDuplex", d.ckbDuplex);
    s.rgPageSet = ReadChoice("rgPageSet", d.rgPageSet);
    s.ckbChangeFont = ReadFlag("ckbChangeFont", d.ckbChangeFont);
    s.rgPageSize = ReadChoice("rgPageSize", d.rgPageSize);
    s.ckbPageContinue = ReadFlag("ckbPageContinue", d.ckbPageContinue);
    s.ckbUStVonBis = ReadFlag("ckbUStVonBis", d.ckbUStVonBis);
    return s;
}

void ExtraSettings::Write() const {
    ParamIniWrite(Key("ckbSDate"), ckbSDate);
    ParamIniWrite(Key("ckbWithClr"), ckbWithClr);
    ParamIniWrite(Key("ckbDuplex"), ckbDuplex);
    ParamIniWrite(Key("rgPageSet"), rgPageSet);
    ParamIniWrite(Key("ckbChangeFont"), ckbChangeFont);
    ParamIniWrite(Key("rgPageSize"), rgPageSize);
    ParamIniWrite(Key("ckbPageContinue"), ckbPageContinue);
    ParamIniWrite(Key("ckbUStVonBis"), ckbUStVonBis);
}

ClientWkSettings ClientWkSettings::Read(const QString& clientIniPath) {
    ClientWkSettings s;
    if (clientIniPath.isEmpty()) return s;
    s.minWkNr = IniRead(clientIniPath, QStringLiteral("FmAswEAR_EdMinWKNR"), s.minWkNr).toInt();
    s.maxWkNr = IniRead(clientIniPath, QStringLiteral("FmAswEAR_EdMaxWKNR"), s.maxWkNr).toInt();
    return s;
}

}  // namespace tavo
