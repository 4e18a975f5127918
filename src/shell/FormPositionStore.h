#pragma once

#include <QSize>
#include <QString>

namespace tavo {

class UserPrompt;

// Where a window keeps its position: an INI file or the registry.
enum class TDepot { dpIniFile, dpRegistry };

// The bounds and state of a window as stored: state 0 normal, 1 minimised, 2 maximised.
struct StoredBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int state = 0;
    bool operator==(const StoredBounds&) const = default;
};

// The storage of one window's position under the name "Form_" + window name: in the registry
// the key RegFileName + "Form_" + name with the integer values "XPos", "YPos", "XSize",
// "YSize" and "XYMax"; in an INI file the same keys in the section "Form_" + name.
class FormPositionStore {
public:
    TDepot depot = TDepot::dpIniFile;
    QString iniFileName;  // the file of dpIniFile
    QString regFileName = QStringLiteral("\\Software\\FormPos\\");
    QString windowName;

    QString Key() const { return regFileName + Section(); }
    QString Section() const { return QStringLiteral("Form_") + windowName; }

    // Reads the stored values into `bounds`. Registry: nothing when the key does not exist;
    // "XYMax" when present, and unless the state is then 2 each of "XPos", "YPos", "XSize",
    // "YSize" that is present. INI file: all five keys with the values of `bounds` as defaults.
    void Read(StoredBounds& bounds) const;
    // Writes "XYMax" and, unless the state is 2, "XPos", "YPos", "XSize", "YSize".
    void Write(const StoredBounds& bounds) const;
};

// What the restore does with the window.
struct RestorePlan {
    // false: nothing was stored (width, height and left all 0); the window keeps its bounds and
    // they become the stored values.
    bool useStored = false;
    // Apply left/top (and width/height when above 0); false for a maximised state.
    bool applyBounds = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The restore rules: a window whose left lies within 20 pixels of the right screen edge (top
// within 50 pixels of the bottom) is moved so that it ends at the edge, or to 0 when it is not
// smaller than the screen. `current` is the window's size, used while no size is stored.
RestorePlan PlanRestore(const StoredBounds& stored, const QSize& screen, const QSize& current);

// The stored left and top of a new helper: the window centred on the screen, not below 0.
StoredBounds CenteredBounds(const QSize& screen, const QSize& window);

// The windows whose positions "Grundeinstellungen wiederherstellen" resets.
inline constexpr const char* kResetWindowNames[] = {"FmAltu",  "FmAswAFA", "FmGrupp", "FmMainAFA",
                                                    "FmManSt", "FmNeuz",   "FmRest",  "FmSafe"};

// Writes 0 to "XPos", "YPos", "XSize" and "YSize" of each of those windows under
// "\Software\OrvoDATA\Tavo\Form_" + name ("XYMax" stays), then shows
// "Grundeinstellungen wurden zurückgesetzt".
void ResetWindowPositions(UserPrompt& prompt);

}  // namespace tavo
