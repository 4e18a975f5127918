#include "shell/ui/TFmMainAFA.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "controls/GermanFormat.h"
#include "shell/AboutInfo.h"
#include "shell/FormPositionStore.h"
#include "shell/GlobalSettings.h"
#include "shell/ProgramFiles.h"
#include "shell/Registry.h"
#include "shell/SettingsFiles.h"
#include "shell/ShellLocations.h"
#include "shell/TDmAFA.h"
#include "shell/ui/Pictures.h"
#include "shell/ui/TFmExtra.h"
#include "shell/ui/TFmHotline.h"
#include "shell/ui/TFormPosition.h"
#include "shell/ui/TFrMANDAds.h"
#include "shell/ui/TFrYEAR.h"
#include "shell/ui/WindowHelpers.h"
#include "store/ClientYear.h"
#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "ui_TFmMainAFA.h"

namespace tavo {

using C = MainCommand;

namespace {

const char* const kHelpTopic = "helpTopic";
const char* const kMasterFile = "EAFSTAXY.DBF";

// The file dialog of "Pfad für Stammdatei...": it closes only on a client master in a
// directory named for this program's data.
class MasterFileDialog : public QFileDialog {
public:
    MasterFileDialog(QWidget* parent, const QString& start)
        : QFileDialog(parent, QStringLiteral("Stammdatei wählen"), start,
                      QStringLiteral("Stammdatei (%1)").arg(QLatin1String(kMasterFile))) {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFile);
        setAcceptMode(QFileDialog::AcceptOpen);
        setDefaultSuffix(QStringLiteral("DBF"));
        setFilter(filter() & ~QDir::CaseSensitive);
        selectFile(QLatin1String(kMasterFile));
    }

    std::function<void(const QString&)> showError;

    void accept() override {
        const QStringList files = selectedFiles();
        const QString file = files.isEmpty() ? QString() : files.first();
        const QString error = MasterFileChoiceError(file);
        if (!error.isEmpty()) {
            if (showError) showError(error);
            return;
        }
        QFileDialog::accept();
    }
};

int HelpTopicOf(const QObject* object) {
    return object ? object->property(kHelpTopic).toInt() : 0;
}

}  // namespace

TFmMainAFA::TFmMainAFA(TDmAFA& dataModule, MainPrompt& prompt, QWidget* parent)
    : QMainWindow(parent),
      m_dm(dataModule),
      m_prompt(prompt),
      m_ui(std::make_unique<Ui::TFmMainAFA>()),
      m_savedLocale(QLocale()) {
    m_ui->setupUi(this);
    urlOpener = [](const QUrl& url) { return OpenUrl(url); };
    setWindowIcon(AppIcon());
    setMinimumSize(ScaleToScreen(767), ScaleToScreen(381));

    // German dates for the run; the user's formats come back at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));

    SetUpCommands();
    SetUpToolBarAndStatus();

    m_ui->ImMain->setPixmap(MainPicture());
    m_ui->pnYears->setText(YearsPanelText());
    m_ui->pnVersion->setText(VersionPanelText());

    m_formPos = std::make_unique<TFormPosition>(this);
    m_formPos->Depot = TDepot::dpRegistry;
    m_formPos->RegFileName = QStringLiteral("Software\\OrvoDATA\\Tavo\\");
    m_formPos->Active = !m_dm.DataRootPath().isEmpty();

    // The client master's layout question runs the update command of this window.
    m_dm.updateMaster = [this] { UpdateMasterLayout(false); };

    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this,
            [this] { m_panels[2]->setText(ClockText(QDateTime::currentDateTime())); });
    SetClockRunning(false);

    qApp->installEventFilter(this);
}

TFmMainAFA::~TFmMainAFA() {
    if (qApp) qApp->removeEventFilter(this);
    m_dm.updateMaster = nullptr;
    QLocale::setDefault(m_savedLocale);
}

QAction* TFmMainAFA::Action(MainCommand command) const {
    return m_actions[static_cast<size_t>(command)];
}

QMenu* TFmMainAFA::Menu(MainCommand command) const {
    return m_menus[static_cast<size_t>(command)];
}

QLabel* TFmMainAFA::StatusPanel(int index) const {
    return index >= 0 && index < 3 ? m_panels[static_cast<size_t>(index)] : nullptr;
}

QLabel* TFmMainAFA::PnYears() const {
    return m_ui->pnYears;
}

QLabel* TFmMainAFA::PnVersion() const {
    return m_ui->pnVersion;
}

void TFmMainAFA::SetUpCommands() {
    Ui::TFmMainAFA& u = *m_ui;
    const std::pair<MainCommand, QAction*> actions[] = {
        {C::Neuz, u.AcNeuz},
        {C::Neuz2020, u.AcNeuz2020},
        {C::Altu, u.AcAltu},
        {C::GenReorg, u.AcGenReorg},
        {C::SearchY, u.AcSearchY},
        {C::PathDat, u.AcPathDat},
        {C::Extra, u.AcExtra},
        {C::Asw0, u.AcAsw0},
        {C::Asw1, u.AcAsw1},
        {C::Asw2, u.AcAsw2},
        {C::Asw3, u.AcAsw3},
        {C::Asw4, u.AcAsw4},
        {C::Asw5, u.AcAsw5},
        {C::Asw6, u.AcAsw6},
        {C::Asw7, u.AcAsw7},
        {C::Asw8, u.AcAsw8},
        {C::Asw9, u.AcAsw9},
        {C::Asw10, u.AcAsw10},
        {C::AsciiExport, u.AcAsciiExport},
        {C::Grupp, u.AcGrupp},
        {C::ManEdit, u.AcManEdit},
        {C::ManNew, u.AcManNew},
        {C::ManSort, u.AcManSort},
        {C::Passw, u.AcPassw},
        {C::MasterSafe, u.AcMasterSafe},
        {C::MasterRest, u.AcMasterRest},
        {C::ManMove, u.AcManMove},
        {C::ManDel, u.AcManDel},
        {C::ManInfo, u.AcManInfo},
        {C::ManUpdate, u.AcManUpdate},
        {C::ManInsert, u.AcManInsert},
        {C::Reorg, u.AcReorg},
        {C::ReorgAll, u.AcReorgAll},
        {C::NewY, u.AcNewY},
        {C::DelFirst, u.AcDelFirst},
        {C::DelLast, u.AcDelLast},
        {C::DelBook, u.AcDelBook},
        {C::SafeYear, u.AcSafeYear},
        {C::SafeAll, u.AcSafeAll},
        {C::RestYear, u.AcRestYear},
        {C::RestAll, u.AcRestAll},
        {C::AfaCo, u.AcAfaCo},
        {C::ResetPos, u.AcResetPos},
        {C::Help, u.AcHelp},
        {C::Hotline, u.AcHotline},
        {C::SysInfo, u.AcSysInfo},
        {C::SetDate, u.AcSetDate},
        {C::Hints, u.AcHints},
        {C::Exit, u.AcExit},
    };
    for (const auto& [command, action] : actions) m_actions[static_cast<size_t>(command)] = action;
    const std::pair<MainCommand, QMenu*> menus[] = {{C::MenuAsw, u.M_Asw},
                                                    {C::MenuStamm, u.M_Stamm},
                                                    {C::MenuMand, u.M_Mand},
                                                    {C::MenuJahrV, u.M_JahrV},
                                                    {C::MenuHilfsp, u.M_Hilfsp}};
    for (const auto& [command, menu] : menus) m_menus[static_cast<size_t>(command)] = menu;

    // Ctrl+Del reaches the window also while the client list has the focus.
    for (QAction* action : m_actions) {
        if (action) action->setShortcutContext(Qt::WindowShortcut);
    }
    for (QMenu* menu : findChildren<QMenu*>()) menu->installEventFilter(this);

    const auto wire = [this](MainCommand command, void (TFmMainAFA::*slot)()) {
        connect(Action(command), &QAction::triggered, this,
                [this, slot] { RunCommand([this, slot] { (this->*slot)(); }); });
    };
    wire(C::Neuz, &TFmMainAFA::OnNeuz);
    wire(C::Neuz2020, &TFmMainAFA::OnNeuz2020);
    wire(C::Altu, &TFmMainAFA::OnAltu);
    wire(C::GenReorg, &TFmMainAFA::OnGenReorg);
    wire(C::SearchY, &TFmMainAFA::OnSearchY);
    wire(C::PathDat, &TFmMainAFA::OnPathDat);
    wire(C::Extra, &TFmMainAFA::OnExtra);
    for (int report = 0; report <= 10; ++report) {
        QAction* action = Action(ReportCommand(report));
        action->setData(report);
        connect(action, &QAction::triggered, this,
                [this, report] { RunCommand([this, report] { OnReport(report); }); });
    }
    wire(C::AsciiExport, &TFmMainAFA::OnAsciiExport);
    wire(C::Grupp, &TFmMainAFA::OnGrupp);
    wire(C::ManEdit, &TFmMainAFA::OnManEdit);
    wire(C::ManNew, &TFmMainAFA::OnManNew);
    wire(C::ManSort, &TFmMainAFA::OnManSort);
    wire(C::Passw, &TFmMainAFA::OnPassw);
    wire(C::MasterSafe, &TFmMainAFA::OnMasterSafe);
    wire(C::MasterRest, &TFmMainAFA::OnMasterRest);
    wire(C::ManMove, &TFmMainAFA::OnManMove);
    wire(C::ManDel, &TFmMainAFA::OnManDel);
    wire(C::ManInfo, &TFmMainAFA::OnManInfo);
    connect(Action(C::ManUpdate), &QAction::triggered, this,
            [this] { RunCommand([this] { UpdateMasterLayout(true); }); });
    wire(C::ManInsert, &TFmMainAFA::OnManInsert);
    wire(C::Reorg, &TFmMainAFA::OnReorg);
    wire(C::ReorgAll, &TFmMainAFA::OnReorgAll);
    wire(C::NewY, &TFmMainAFA::OnNewY);
    wire(C::DelFirst, &TFmMainAFA::OnDelFirst);
    wire(C::DelLast, &TFmMainAFA::OnDelLast);
    wire(C::DelBook, &TFmMainAFA::OnDelBook);
    wire(C::SafeYear, &TFmMainAFA::OnSafeYear);
    wire(C::SafeAll, &TFmMainAFA::OnSafeAll);
    wire(C::RestYear, &TFmMainAFA::OnRestYear);
    wire(C::RestAll, &TFmMainAFA::OnRestAll);
    wire(C::AfaCo, &TFmMainAFA::OnAfaCo);
    connect(Action(C::ResetPos), &QAction::triggered, this,
            [this] { RunCommand([this] { ResetWindowPositions(m_prompt); }); });
    connect(Action(C::Help), &QAction::triggered, this,
            [this] { RunCommand([this] { ShowHelpTopic(10); }); });
    connect(Action(C::Hotline), &QAction::triggered, this, [this] {
        RunCommand([this] {
            TFmHotline about(this);
            about.exec();
        });
    });
    wire(C::SysInfo, &TFmMainAFA::OnSysInfo);
    wire(C::SetDate, &TFmMainAFA::OnSetDate);
    connect(Action(C::Hints), &QAction::toggled, this, [](bool on) { SetHintsShown(on); });
    connect(Action(C::Exit), &QAction::triggered, this, &QWidget::close);
}

void TFmMainAFA::SetUpToolBarAndStatus() {
    QToolBar* bar = m_ui->ToolBar1;
    bar->setIconSize(QSize(24, 24));
    // The selectors show yellow on the window's dark blue.
    bar->setStyleSheet(QStringLiteral(
        "QToolBar#ToolBar1 { background-color: rgb(21, 34, 68); border: none; padding: 3px; }"));
    Action(C::Neuz)->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    Action(C::ManInfo)->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    Action(C::Help)->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    Action(C::ManNew)->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    bar->widgetForAction(Action(C::Neuz))->setObjectName(QStringLiteral("tbnNeuz"));
    bar->widgetForAction(Action(C::ManInfo))->setObjectName(QStringLiteral("tbnInfo"));
    bar->widgetForAction(Action(C::Help))->setObjectName(QStringLiteral("tbnHelp"));

    m_frMand = new TFrMANDAds(bar);
    m_frMand->setObjectName(QStringLiteral("FrMAND"));
    m_frMandAction = bar->addWidget(m_frMand);
    bar->addAction(Action(C::ManNew));
    bar->widgetForAction(Action(C::ManNew))->setObjectName(QStringLiteral("tbnMandNEW"));
    bar->addSeparator();
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    m_frYear = new TFrYEAR(bar);
    m_frYear->setObjectName(QStringLiteral("FrYEAR0"));
    m_frYear->SetCurrencyDisplay(true);
    m_frYear->SetArt(QLatin1Char('F'));
    m_frYearAction = bar->addWidget(m_frYear);

    // The client list's pop-up menu.
    QComboBox* cbMand = m_frMand->CbMand();
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PmMand"));
    popup->addAction(Action(C::ManEdit));
    popup->addAction(Action(C::ManNew));
    popup->addSeparator();
    popup->addAction(Action(C::ManDel));
    popup->addSeparator();
    popup->addAction(Action(C::ManSort));
    popup->addSeparator();
    popup->addAction(Action(C::ManMove));
    popup->addAction(Action(C::ManInfo));
    cbMand->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cbMand, &QWidget::customContextMenuRequested, this,
            [cbMand, popup](const QPoint& pos) { popup->popup(cbMand->mapToGlobal(pos)); });

    connect(m_frMand, &TFrMANDAds::changed, this, &TFmMainAFA::OnFrameClientChanged);
    connect(m_frYear, &TFrYEAR::changed, this, &TFmMainAFA::OnFrameYearChanged);

    QStatusBar* st = m_ui->stBar;
    const int widths[] = {ScaleToScreen(100), ScaleToScreen(450), 110};
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new QLabel(st);
        panel->setObjectName(QStringLiteral("stPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        if (i == 2)
            panel->setMinimumWidth(widths[i]);
        else
            panel->setFixedWidth(widths[i]);
        st->addWidget(panel, i == 2 ? 1 : 0);
        m_panels[i] = panel;
    }
    m_panels[0]->clear();
    m_panels[2]->setText(QString::fromUtf8(kDateTimeOff));
    st->installEventFilter(this);
}

// ---- State -----------------------------------------------------------------------------------

QString TFmMainAFA::CurrentClientNumber() const {
    const QString number = m_frMand->FNr().left(3);
    if (number.isEmpty()) throw UserError(QString::fromUtf8(kNoClientChosen));
    return number;
}

MainSelection TFmMainAFA::Selection() const {
    MainSelection s;
    s.hasDataRoot = !m_dm.DataRootPath().isEmpty();
    const QString root = m_frMand->PathDat().isEmpty() ? m_dm.DataRootPath() : m_frMand->PathDat();
    s.dataRoot = QDir::toNativeSeparators(root);
    const QComboBox* cbMand = m_frMand->CbMand();
    s.clientEntries = cbMand->count();
    s.clientSelected = cbMand->currentIndex() >= 0 && !m_frMand->FNr().isEmpty();
    s.unlocked = m_unlocked;
    const YearList& years = m_frYear->List();
    s.yearEntries = years.Count();
    s.yearIndex = years.SelectedIndex();
    s.year = years.Year();
    s.minYear = years.MinYear();
    s.maxYear = years.MaxYear();
    s.hasAssets = m_hasAssets;
    s.hasAcquisitions = m_hasAcquisitions;
    s.hasGroups = m_hasGroups;
    s.acquiredInYear = m_acquiredInYear;
    return s;
}

void TFmMainAFA::UpdateCommandStates() {
    ApplyCommandRules(Selection(), m_view);
    ApplyViewState();
}

void TFmMainAFA::ApplyViewState() {
    for (int i = 0; i < kMainCommandCount; ++i) {
        const auto command = static_cast<MainCommand>(i);
        const bool on = m_view.Enabled(command);
        if (QAction* action = Action(command)) {
            action->setEnabled(on);
            if (!m_view.Caption(command).isEmpty()) action->setText(m_view.Caption(command));
        }
        if (QMenu* menu = Menu(command)) {
            menu->setEnabled(on);
            menu->menuAction()->setEnabled(on);
        }
    }
    m_panels[0]->setText(m_view.panel0);
    m_panels[1]->setText(m_view.panel1);
    m_frMand->setEnabled(m_view.clientFrameEnabled);
    m_frYear->setEnabled(m_view.yearFrameEnabled);
    if (m_view.hideClientList) m_frMand->CbMand()->hide();
}

// ---- Start and the selection -----------------------------------------------------------------

void TFmMainAFA::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    QueueFirstActivation();
}

void TFmMainAFA::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) QueueFirstActivation();
}

void TFmMainAFA::QueueFirstActivation() {
    if (!m_firstActivation || m_activationQueued || m_inFirstActivation) return;
    // Without a data root the search and its error come once, not on every activation.
    if (m_noPathReported && m_dm.DataRootPath().isEmpty()) return;
    m_activationQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_activationQueued = false;
        if (m_firstActivation) RunCommand([this] { FirstActivation(); });
    });
}

void TFmMainAFA::FirstActivation() {
    if (m_inFirstActivation) return;
    m_inFirstActivation = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inFirstActivation};

    if (!m_dm.DataRootPath().isEmpty()) {
        m_frMand->SetPathDat(m_dm.DataRootPath());
    } else {
        m_frMandAction->setVisible(false);
        m_frYear->setEnabled(false);
        Action(C::ManNew)->setEnabled(false);
        OnSearchY();
    }
    const QString root = m_dm.DataRootPath();
    const bool hasRoot = !root.isEmpty();
    Action(C::ManNew)->setEnabled(hasRoot);
    m_frMandAction->setVisible(hasRoot);
    m_frYearAction->setVisible(hasRoot);
    if (!hasRoot) {
        UpdateCommandStates();
        m_noPathReported = true;
        throw UserError(QString::fromUtf8(kNoPath));
    }

    if (QFileInfo(m_dm.MasterFilePath()).isFile()) {
        RemoveEmptySubdirectories(root);
        m_panels[1]->setText(QDir::toNativeSeparators(root));
    }
    // The window settings are read with any data root, so that the end of a run without
    // clients writes them back unchanged.
    LoadWindowSettings();
    if (m_dm.ClientCount() < 1) {
        m_frMand->CbMand()->clear();
        m_frMand->CbMand()->hide();
        m_frYear->CbYears()->clear();
        m_frYearAction->setVisible(false);
        UpdateCommandStates();
        return;
    }
    TY().ReadValuationPercents(root);
    FillClientList();
}

void TFmMainAFA::LoadWindowSettings() {
    const bool byName = ParamIniRead(QStringLiteral("Sort_FNr"), true).toBool();
    Action(C::ManSort)->setChecked(byName);
    const bool hints = ParamIniRead(QStringLiteral("Tool_Tip"), true).toBool();
    Action(C::Hints)->setChecked(hints);
    SetHintsShown(hints);
    SetClockRunning(ParamIniRead(QStringLiteral("Time_Disp"), false).toBool());
    TY().SetSortField(byName ? QStringLiteral("FIRMA") : QStringLiteral("FNR"));
}

void TFmMainAFA::FillClientList() {
    m_frMand->SetKindLetter(QLatin1Char('F'));
    m_frMand->SetOrdY(Action(C::ManSort)->isChecked() ? QStringLiteral("FIRMA")
                                                      : QStringLiteral("FNR"));
    m_frMand->SetDefFNr(
        RegRead(ProgramRegKey(), QStringLiteral("use_Fnr"), QStringLiteral("0")).toString());
    m_frMand->SetPathDat(m_dm.DataRootPath());
    m_frMandAction->setVisible(!m_dm.DataRootPath().isEmpty());
    m_frMand->Reload();
    if (m_frMand->CbMand()->count() > 0) YearChange();
}

void TFmMainAFA::OnFrameClientChanged() {
    RunCommand([this] { ClientChange(); });
}

void TFmMainAFA::OnFrameYearChanged() {
    RunCommand([this] { YearChange(); });
}

void TFmMainAFA::ClientChange() {
    if (m_frMand->CbMand()->count() == 0) return;
    const QString number = CurrentClientNumber();
    if (number == m_lastClientNumber && !m_firstActivation) return;
    m_dm.SelectClient(number);
    RefreshClientYear(0);
    // The report and utility menus follow the selection; a client that is not unlocked keeps
    // them closed.
    const bool selected = m_frMand->CbMand()->currentIndex() >= 0;
    for (const MainCommand menu : {C::MenuHilfsp, C::MenuAsw}) {
        m_view.SetEnabled(menu, selected && m_unlocked);
    }
    ApplyViewState();
    if (m_firstActivation) {
        if (m_formPos->IsMaxiMized()) showMaximized();
        m_firstActivation = false;
    }
    m_lastClientNumber = number;
}

void TFmMainAFA::RefreshClientYear(int defaultYear) {
    const ClientRecord& client = m_dm.CurrentClient();
    m_frYear->SetClientDirectory(m_frMand->ClientDirectory());
    m_frYear->SetFNr(m_frMand->FNr());
    m_frYear->SetBilMon(client.ClosingMonth);
    m_frYear->SetChangeYear(client.CHANGE_Y);
    if (defaultYear != 0) m_frYear->SetDefYear(defaultYear);
    m_frYear->Fill();
    if (m_frYear->List().Count() > 0) m_frYearAction->setVisible(true);
    YearChange();
    m_dm.UpdateCurrentClient(LastYearSetList(m_frYear->MaxYear()));

    const ClientRecord& current = m_dm.CurrentClient();
    if (current.PASSW.trimmed().isEmpty() || m_generalReorg) {
        m_unlocked = true;
    } else {
        // Without the password query nobody can give the password: the client stays locked.
        m_unlocked = m_hooks.checkPassword && m_hooks.checkPassword(*this, CurrentClientNumber());
    }
    // The commands follow the client's lock at once.
    UpdateCommandStates();
    m_lastClientIndex = m_frMand->CbMand()->currentIndex();
}

void TFmMainAFA::YearChange() {
    if (m_frYear->ClientDirectory().isEmpty()) return;
    if (m_frYear->List().Count() == 0) {
        m_hasAssets = m_hasAcquisitions = m_hasGroups = false;
        m_acquiredInYear = 0;
    } else {
        const YearContents c = ReadYearContents(m_frYear->AssetTablePath(),
                                                m_frYear->GroupTablePath(), m_frYear->Year());
        m_hasAssets = c.hasAssets;
        m_hasAcquisitions = c.hasAcquisitions;
        m_hasGroups = c.hasGroups;
        m_acquiredInYear = c.acquiredInYear;
    }
    UpdateCommandStates();
}

void TFmMainAFA::ReloadClients(const QString& number) {
    m_frMand->SetDefFNr(number);
    m_frMand->Reload();
    ReopenMaster();
}

void TFmMainAFA::ReopenMaster() {
    if (!m_dm.MasterOpen() && !m_dm.DataRootPath().isEmpty()) m_dm.OpenMaster();
}

// ---- Keys, the clock, the end ----------------------------------------------------------------

bool TFmMainAFA::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && key->key() == Qt::Key_F1) {
            // F1 on a menu item opens its help topic (the menu's own, else the window's).
            int topic = HelpTopicOf(menu->activeAction());
            if (topic == 0 && menu->activeAction() && menu->activeAction()->menu())
                topic = HelpTopicOf(menu->activeAction()->menu());
            if (topic == 0) topic = HelpTopicOf(menu);
            if (topic == 0) topic = HelpTopicOf(this);
            QWidget* popup = QApplication::activePopupWidget();
            while (popup) {
                popup->close();
                popup = QApplication::activePopupWidget();
            }
            RunCommand([this, topic] { ShowHelpTopic(topic); });
            return true;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && !QApplication::activePopupWidget() &&
            (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
            return HandleKey(key->key());
        }
    }
    if (watched == m_ui->stBar && event->type() == QEvent::MouseButtonDblClick) {
        SetClockRunning(!ClockRunning());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TFmMainAFA::HandleKey(int key) {
    RunCommand([this, key] {
        QComboBox* years = m_frYear->CbYears();
        const int index = years->currentIndex();
        if (key == Qt::Key_PageUp && index > 0) m_frYear->SelectIndex(index - 1);
        if (key == Qt::Key_PageDown && index >= 0 && index + 1 < years->count())
            m_frYear->SelectIndex(index + 1);
        UpdateCommandStates();
    });
    return true;
}

void TFmMainAFA::SetClockRunning(bool on) {
    QStatusBar* st = m_ui->stBar;
    if (on) {
        m_panels[2]->setText(ClockText(QDateTime::currentDateTime()));
        m_clock.start();
        st->setToolTip(QString::fromUtf8(kClockOnHint));
    } else {
        m_clock.stop();
        m_panels[2]->setText(QString::fromUtf8(kDateTimeOff));
        st->setToolTip(QString::fromUtf8(kClockOffHint));
    }
}

QString TFmMainAFA::ClockText(const QDateTime& time) {
    const QDate date = time.date();
    return QStringLiteral("%1 %2. %3 %4 - %5 ")
        .arg(GermanShortWeekdayName(date.dayOfWeek() % 7))
        .arg(date.day())
        .arg(GermanMonthName(date.month()))
        .arg(date.year())
        .arg(time.time().toString(QStringLiteral("hh:mm:ss")));
}

void TFmMainAFA::closeEvent(QCloseEvent* event) {
    RunCommand([this] { WriteEndSettings(); });
    QMainWindow::closeEvent(event);
}

void TFmMainAFA::WriteEndSettings() {
    QLocale::setDefault(m_savedLocale);
    const bool clock = ClockRunning();
    m_clock.stop();
    if (m_dm.DataRootPath().isEmpty()) return;
    ParamIniWrite(QStringLiteral("Sort_FNr"), Action(C::ManSort)->isChecked());
    ParamIniWrite(QStringLiteral("Tool_Tip"), Action(C::Hints)->isChecked());
    ParamIniWrite(QStringLiteral("Time_Disp"), clock);
    RegWrite(ProgramRegKey(), QStringLiteral("Tavo_Version"), ProductVersionText());
    RegWrite(ProgramRegKey(), QStringLiteral("Tavo_Datum"), QString::fromUtf8(kReleaseDateText));
}

QPoint TFmMainAFA::NewVersionQuestionPosition() const {
    const QWidget* bar = m_ui->ToolBar1;
    const int below = bar->mapToGlobal(QPoint(0, bar->height())).y();
    return QPoint(frameGeometry().left() + 20, below + 30);
}

void TFmMainAFA::ShowHelpTopic(int topic) {
    if (!TY().HasHelp()) return;
    const QString page = HelpTopicPage(TY().HelpFile(), topic);
    if (!page.isEmpty() && urlOpener) urlOpener(QUrl::fromLocalFile(page));
}

void TFmMainAFA::RunCommand(const std::function<void()>& body) {
    try {
        body();
    } catch (const UserError& e) {
        m_prompt.ShowError(e.Message());
    } catch (const std::exception& e) {
        m_prompt.ShowError(QString::fromStdString(e.what()));
    }
}

// ---- The commands ------------------------------------------------------------------------------

void TFmMainAFA::OnNeuz() {
    YearChange();
    if (!CheckNewVersion(SysRec().NewVersion, m_prompt,
                         [this] { RunCommand([this] { OnGenReorg(); }); }))
        return;
    const MainSelection s = Selection();
    if (!CheckGroups(s, m_prompt) || !CheckAcquisitionYears(s, m_prompt)) return;
    if (!m_hooks.acquisitions) return;
    m_hooks.acquisitions(*this);
    YearChange();
    UpdateCommandStates();
}

void TFmMainAFA::OnNeuz2020() {
    if (!CheckNewVersion(SysRec().NewVersion, m_prompt,
                         [this] { RunCommand([this] { OnGenReorg(); }); }))
        return;
    const MainSelection s = Selection();
    if (!CheckGroups(s, m_prompt) || !CheckAcquisitionYears(s, m_prompt)) return;
    if (!m_hooks.degressiveAcquisitions) return;
    m_hooks.degressiveAcquisitions(*this);
    YearChange();
    UpdateCommandStates();
}

void TFmMainAFA::OnAltu() {
    if (!CheckNewVersion(SysRec().NewVersion, m_prompt,
                         [this] { RunCommand([this] { OnGenReorg(); }); }))
        return;
    const MainSelection s = Selection();
    if (!CheckTakeOverYears(s, m_prompt) || !CheckGroups(s, m_prompt)) return;
    if (!m_hooks.takeOver) return;
    m_hooks.takeOver(*this);
    YearChange();
}

void TFmMainAFA::OnGenReorg() {
    const QString number = CurrentClientNumber();
    if (!m_hooks.reorganiseAllClients) return;
    const bool unlockedBefore = m_unlocked;
    m_generalReorg = true;
    try {
        m_hooks.reorganiseAllClients(*this);
        QComboBox* cbMand = m_frMand->CbMand();
        if (m_lastClientIndex >= 0 && m_lastClientIndex < cbMand->count() &&
            cbMand->currentIndex() != m_lastClientIndex)
            cbMand->setCurrentIndex(m_lastClientIndex);
        else
            ClientChange();
    } catch (...) {
        m_generalReorg = false;
        throw;
    }
    m_generalReorg = false;
    // Back on the client the user worked on: its lock is the one it had before.
    if (m_frMand->FNr() == number) {
        m_unlocked = unlockedBefore;
        UpdateCommandStates();
    }
    DetectNewVersion();
}

void TFmMainAFA::OnSearchY() {
    if (!m_hooks.searchMaster) return;
    const QString path =
        m_hooks.searchMaster(*this, QStringLiteral("Stammdatei AFA suchen [EAFSTAXY.DBF]"));
    if (path.isEmpty()) return;
    RegWrite(ProgramRegKey(), QStringLiteral("Path_Dat"), QDir::toNativeSeparators(path));
    m_dm.OpenDataRoot(path);
    m_firstActivation = true;
    FillClientList();
}

void TFmMainAFA::OnPathDat() {
    ChooseMasterFile();
}

void TFmMainAFA::ChooseMasterFile() {
    QString start = m_dm.DataRootPath();
    if (start.isEmpty()) start = DefaultDataBase() + QStringLiteral("AFA");
    MasterFileDialog dialog(this, start);
    dialog.showError = [&dialog](const QString& text) { ErrorBox(text, &dialog); };
    if (dialog.exec() != QDialog::Accepted) return;
    const QString file = dialog.selectedFiles().value(0);
    m_dm.OpenDataRoot(QFileInfo(file).absolutePath());
    FillClientList();
    UpdateCommandStates();
}

void TFmMainAFA::OnExtra() {
    TFmExtra dialog(m_frMand->FNr().isEmpty() ? QString() : m_frMand->ClientIniPath(), this);
    dialog.SetSecondPageVisible(false);
    dialog.exec();
}

void TFmMainAFA::OnReport(int report) {
    if (m_hooks.reportWindow) m_hooks.reportWindow(*this, report);
}

void TFmMainAFA::OnAsciiExport() {
    if (m_hooks.asciiExport)
        m_hooks.asciiExport(*this, QStringLiteral("  ") + m_frMand->FullMand());
}

void TFmMainAFA::OnGrupp() {
    if (m_hasAssets && !m_hasGroups)
        throw UserError(
            QStringLiteral("Es sind bereits Anlagegüter erfasst\r\nes kann somit KEINE "
                           "Gliederung angelegt werden"));
    if (m_hooks.groupEditor) m_hooks.groupEditor(*this);
}

void TFmMainAFA::OnManEdit() {
    // The answer to the version question does not stop this command.
    CheckNewVersion(SysRec().NewVersion, m_prompt,
                    [this] { RunCommand([this] { OnGenReorg(); }); });
    if (!m_dm.MasterHasCurrentLayout()) throw UserError(QString::fromUtf8(kLayoutFirst));
    if (!m_hooks.editClient) return;
    if (!m_hooks.editClient(*this)) return;
    const QString number = CurrentClientNumber();
    ReloadClients(number);
    m_dm.LoadClientRecord(m_dm.DataRootPath(), number, true);
    UpdateCommandStates();
}

void TFmMainAFA::OnManNew() {
    if (m_dm.DataRootPath().isEmpty()) return;
    if (!m_dm.MasterHasCurrentLayout()) throw UserError(QString::fromUtf8(kLayoutFirst));
    if (!m_hooks.newClient) return;
    const QString number = m_hooks.newClient(*this);
    if (number.isEmpty()) return;
    ReloadClients(number);
    RefreshClientYear(0);
}

void TFmMainAFA::OnManSort() {
    const bool byName = Action(C::ManSort)->isChecked();
    const QString order = byName ? QStringLiteral("FIRMA") : QStringLiteral("FNR");
    TY().SetSortField(order);
    m_frMand->SetOrdY(order);
    ReloadClients(m_frMand->FNr());
}

void TFmMainAFA::OnPassw() {
    CurrentClientNumber();
    if (m_hooks.editPassword) m_hooks.editPassword(*this);
}

QString TFmMainAFA::CaptionWithoutAccel(MainCommand command) const {
    return Action(command)->text().remove(QLatin1Char('&'));
}

QString TFmMainAFA::ClientText() const {
    const ClientRecord& c = m_dm.CurrentClient();
    return QStringLiteral("[%1] %2").arg(c.FNR, c.FIRMA);
}

BackupRequest TFmMainAFA::MakeBackupRequest(MainCommand command) const {
    BackupRequest r;
    r.caption = CaptionWithoutAccel(command);
    r.panelText = m_frMand->FullMand();
    r.clientText = ClientText();
    return r;
}

RestoreRequest TFmMainAFA::MakeRestoreRequest(MainCommand command) const {
    RestoreRequest r;
    r.caption = CaptionWithoutAccel(command);
    r.panelText = m_frMand->FullMand();
    r.clientText = ClientText();
    return r;
}

void TFmMainAFA::OnMasterSafe() {
    if (!m_hooks.backup) return;
    BackupRequest r = MakeBackupRequest(C::MasterSafe);
    r.sourceDir = m_dm.DataRootPath();
    r.files = QLatin1String(kMasterFile);
    m_hooks.backup(*this, r);
}

void TFmMainAFA::OnMasterRest() {
    if (!m_hooks.restore) return;
    RestoreRequest r = MakeRestoreRequest(C::MasterRest);
    if (r.panelText.isEmpty()) r.panelText = QStringLiteral("KEIN Mandant gewählt");
    r.targetDir = m_dm.DataRootPath();
    r.files = QLatin1String(kMasterFile);
    const bool wasOpen = m_dm.MasterOpen();
    m_dm.CloseMaster();
    int result = 0;
    try {
        result = m_hooks.restore(*this, r);
    } catch (...) {
        if (wasOpen) ReopenMaster();
        throw;
    }
    if (result == 99) FillClientList();
    if (wasOpen) ReopenMaster();
}

void TFmMainAFA::OnManMove() {
    CheckNewVersion(SysRec().NewVersion, m_prompt,
                    [this] { RunCommand([this] { OnGenReorg(); }); });
    if (!m_hooks.moveClient) return;
    const QString oldNumber = CurrentClientNumber();
    const QString newNumber = m_hooks.moveClient(*this);
    if (newNumber.isEmpty() || newNumber == oldNumber) return;
    RenumberClientRecord(m_dm.MasterFilePath(), oldNumber, newNumber);
    ReloadClients(newNumber);
    if (m_hooks.reorganiseAllYears) m_hooks.reorganiseAllYears(*this);
    WriteClientExportRecord(m_dm.DataRootPath(), newNumber);
}

void TFmMainAFA::OnManDel() {
    if (!m_hooks.deleteClient) return;
    if (!m_hooks.deleteClient(*this)) return;
    m_dm.CloseMaster();
    PackFile(m_dm.MasterFilePath());
    ReloadClients(m_frMand->FNr());
}

void TFmMainAFA::OnManInfo() {
    if (!CheckNewVersion(SysRec().NewVersion, m_prompt,
                         [this] { RunCommand([this] { OnGenReorg(); }); }))
        return;
    if (m_hooks.clientInfo) m_hooks.clientInfo(*this);
}

void TFmMainAFA::UpdateMasterLayout(bool fromMenu) {
    if (!m_hooks.updateMaster || m_updatingMaster) return;
    m_updatingMaster = true;
    const bool wasOpen = m_dm.MasterOpen();
    m_dm.CloseMaster();
    qint64 processed = 0;
    try {
        processed = m_hooks.updateMaster(*this);
    } catch (...) {
        m_updatingMaster = false;
        if (wasOpen) ReopenMaster();
        throw;
    }
    if (wasOpen) ReopenMaster();
    m_updatingMaster = false;
    if (processed > 0) m_prompt.ShowInfo(ProcessedRecordsText(processed));
    if (fromMenu) RefreshClientYear(0);
}

void TFmMainAFA::OnManInsert() {
    if (!m_hooks.insertClient) return;
    const QString number = m_hooks.insertClient(*this);
    if (number.isEmpty()) return;
    ReloadClients(number);
    if (m_hooks.reorganiseAllYears) m_hooks.reorganiseAllYears(*this);
    UpdateCommandStates();
}

void TFmMainAFA::OnReorg() {
    CurrentClientNumber();
    if (m_hooks.reorganiseYear) m_hooks.reorganiseYear(*this);
}

void TFmMainAFA::OnReorgAll() {
    const QString number = CurrentClientNumber();
    if (!m_hooks.reorganiseAllYears) return;
    m_hooks.reorganiseAllYears(*this);
    WriteClientExportRecord(m_dm.DataRootPath(), number);
}

void TFmMainAFA::OnNewY() {
    if (!m_hooks.yearTransfer) return;
    if (m_hooks.yearTransfer(*this)) RefreshClientYear(-1);
}

void TFmMainAFA::OnDelFirst() {
    const int year = m_frYear->Year();
    if (!m_hooks.deleteOldestYear) return;
    if (!m_hooks.deleteOldestYear(*this)) return;
    m_frYear->SetDefYear(year);
    m_frYear->Fill();
    YearChange();
}

void TFmMainAFA::OnDelLast() {
    const int year = m_frYear->Year();
    if (!m_hooks.deleteNewestYear) return;
    if (!m_hooks.deleteNewestYear(*this)) return;
    m_frYear->SetDefYear(year);
    m_frYear->SetChangeYear(m_dm.CurrentClient().CHANGE_Y);
    m_frYear->Fill();
    if (m_frYear->List().Count() > 0) m_frYearAction->setVisible(true);
    YearChange();
    m_dm.UpdateCurrentClient(LastYearSetList(m_frYear->MaxYear()));
}

void TFmMainAFA::OnDelBook() {
    if (m_frYear->Year() < m_frYear->MaxYear())
        throw UserError(QStringLiteral(
            "Es existiert ein Folgejahr\r\ndie Löschung der Buchungsdaten ist nicht möglich."));
    if (!m_hooks.deleteBookings) return;
    if (m_hooks.deleteBookings(*this) && m_hooks.reorganiseYear) m_hooks.reorganiseYear(*this);
}

void TFmMainAFA::OnSafeYear() {
    if (!m_hooks.backup) return;
    const QString number = CurrentClientNumber();
    BackupRequest r = MakeBackupRequest(C::SafeYear);
    r.sourceDir = m_frMand->ClientDirectory();
    if (m_frYear->IsSingleYear()) {
        WriteClientExportRecord(m_dm.DataRootPath(), number);
        r.files = m_frMand->MaskAll();
    } else {
        r.files = m_frYear->YearTableName(QLatin1Char('?'));
    }
    m_hooks.backup(*this, r);
}

void TFmMainAFA::OnSafeAll() {
    if (!m_hooks.backup) return;
    const QString number = CurrentClientNumber();
    WriteClientExportRecord(m_dm.DataRootPath(), number);
    BackupRequest r = MakeBackupRequest(C::SafeAll);
    r.panelText = QStringLiteral("%1  [ALLE Jahre]").arg(m_frMand->FullMand());
    r.sourceDir = m_frMand->ClientDirectory();
    r.files = m_frMand->MaskAll();
    m_hooks.backup(*this, r);
}

void TFmMainAFA::OnRestYear() {
    if (!m_hooks.restore) return;
    CurrentClientNumber();
    RestoreRequest r = MakeRestoreRequest(C::RestYear);
    r.programKey = QStringLiteral("TAVO");
    r.targetDir = m_frMand->ClientDirectory();
    r.yearChoices = QStringLiteral("  Alle Jahre |") + m_frMand->MaskAll();
    r.year = m_frYear->Year();
    r.files = m_frYear->YearTableName(QLatin1Char('?'));
    const int result = m_hooks.restore(*this, r);
    if (result == 9999) {
        RefreshClientYear(0);
        if (m_hooks.reorganiseAllYears) m_hooks.reorganiseAllYears(*this);
    } else if (result != 0) {
        RefreshClientYear(result);
        if (m_hooks.reorganiseYear) m_hooks.reorganiseYear(*this);
    }
}

void TFmMainAFA::OnRestAll() {
    if (!m_hooks.restore) return;
    CurrentClientNumber();
    RestoreRequest r = MakeRestoreRequest(C::RestAll);
    r.programKey = QStringLiteral("TAVO");
    r.targetDir = m_frMand->ClientDirectory();
    r.yearChoices = QStringLiteral("  Alle Jahre |") + m_frMand->MaskAll();
    r.files = m_frMand->MaskAll();
    if (m_hooks.restore(*this, r) == 9999) {
        RefreshClientYear(0);
        if (m_hooks.reorganiseAllYears) m_hooks.reorganiseAllYears(*this);
    }
}

void TFmMainAFA::OnAfaCo() {
    if (m_hooks.valuationPercents) m_hooks.valuationPercents(*this);
}

void TFmMainAFA::OnSysInfo() {
    if (!RunSystemInformation(SystemInfoLibraryPath())) m_prompt.ShowError(SystemInfoErrorText());
}

void TFmMainAFA::OnSetDate() {
    const auto command = FindDateTimeSettings();
    if (!command || !QProcess::startDetached(command->program, command->arguments))
        m_prompt.ShowInfo(QString::fromUtf8(kNoDateTimeSettings));
}

}  // namespace tavo
