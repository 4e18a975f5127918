#pragma once

namespace tavo {

struct MainWindowHooks;
class TFmMainAFA;
struct AswContext;

// Connects the report items of the main window's "&Auswertungen" menu: each opens the
// evaluation window with its report number.
void ConnectReportHooks(MainWindowHooks& hooks);

// What the main window hands to the evaluation window: client, year, data root and the
// enabling of its report commands.
AswContext ContextOf(TFmMainAFA& main);

}  // namespace tavo
