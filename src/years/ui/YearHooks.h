#pragma once

namespace tavo {

struct MainWindowHooks;

// Connects the commands of the year menu to the year management: "&Jahresübertrag", the three
// reorganisations, "&Ältestes Jahr löschen...", "&Letztes Jahr löschen.. " and
// "Buchungen löschen..." (whose reorganisation then starts at once).
void ConnectYearHooks(MainWindowHooks& hooks);

}  // namespace tavo
