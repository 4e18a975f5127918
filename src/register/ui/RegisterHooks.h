#pragma once

namespace tavo {

struct MainWindowHooks;
struct EntryContext;
class TFmMainAFA;
enum class EntryWindow;

// Connects the commands of the asset register to the main window: "&Gruppen neu/bearbeiten...",
// "&Teilwerte-Prozente...", "&Neuzugänge...", "Neuzugang degressiv (ab 2020)..." and
// "Altübernahme...".
void ConnectRegisterHooks(MainWindowHooks& hooks);

// What an entry window of `window` kind gets from the main window's selection.
EntryContext EntryContextOf(TFmMainAFA& main, EntryWindow window);

}  // namespace tavo
