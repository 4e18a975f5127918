#include "shell/ui/TFmMainAFA.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "controls/GermanFormat.h"
#include "shell/GlobalSettings.h"
#include "shell/MainCommandList.h"
#include "shell/ProgramFiles.h"
#include "shell/TDmAFA.h"
#include "shell/ui/MasterFileDialog.h"
#include "shell/ui/Pictures.h"
#include "shell/ui/TFmExtra.h"
#include "shell/ui/TFmHotline.h"
#include "shell/ui/TFormPosition.h"
#include "shell/ui/TFrMANDAds.h"
#include "shell/ui/TFrYEAR.h"
#include "shell/ui/WindowHelpers.h"
#include "ui_TFmMainAFA.h"

namespace tavo {

using C = MainCommand;

namespace {

const char* const kHelpTopic = "helpTopic";

int HelpTopicOf(const QObject* object) {
    return object ? object->property(kHelpTopic).toInt() : 0;
}

}  // namespace

TFmMainAFA::TFmMainAFA(TDmAFA& dataModule, MainPrompt& prompt, QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::TFmMainAFA>()), m_savedLocale(QLocale()) {
    m_ui->setupUi(this);
    urlOpener = [](const QUrl& url) { return OpenUrl(url); };
    setWindowIcon(AppIcon());
    setMinimumSize(ScaleToScreen(767), ScaleToScreen(381));

    // German dates for the run; the user's formats come back at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));

    MainView& view = *this;
    m_controller = std::make_unique<MainController>(dataModule, prompt, view);
    BindCommands();
    SetUpToolBar();
    SetUpStatusBar();

    m_ui->ImMain->setPixmap(MainPicture());
    m_ui->pnYears->setText(YearsPanelText());
    m_ui->pnVersion->setText(VersionPanelText());

    m_formPos = std::make_unique<TFormPosition>(this);
    m_formPos->Depot = TDepot::dpRegistry;
    m_formPos->RegFileName = QStringLiteral("Software\\OrvoDATA\\Tavo\\");
    // Its position belongs to a run with a client master.
    m_formPos->Active = dataModule.MasterUsable();

    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this,
            [this] { m_panels[2]->setText(ClockText(QDateTime::currentDateTime())); });
    SetClockRunning(false);
    // Until the first activation: the commands as the rules have them for what is known.
    m_controller->UpdateCommandStates();

    qApp->installEventFilter(this);
}

TFmMainAFA::~TFmMainAFA() {
    if (qApp) qApp->removeEventFilter(this);
    m_controller.reset();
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

// Every command of the list is an action (or a menu) of the .ui file with the row's name; its
// trigger runs the command in the controller.
void TFmMainAFA::BindCommands() {
    for (const MainCommandEntry& entry : MainCommandList()) {
        const auto index = static_cast<size_t>(entry.command);
        const QString name = QLatin1String(entry.objectName);
        if (!entry.run) {
            m_menus[index] = findChild<QMenu*>(name);
            Q_ASSERT_X(m_menus[index], "TFmMainAFA", "a menu of the command list is missing");
            continue;
        }
        QAction* action = findChild<QAction*>(name);
        Q_ASSERT_X(action, "TFmMainAFA", "an action of the command list is missing");
        m_actions[index] = action;
        // Ctrl+Del reaches the window also while the client list has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        const int report = ReportNumberOf(entry.command);
        if (report >= 0) action->setData(report);
        const MainCommand command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] { m_controller->Run(command); });
    }
    for (QMenu* menu : findChildren<QMenu*>()) menu->installEventFilter(this);
}

void TFmMainAFA::SetUpToolBar() {
    QToolBar* bar = m_ui->ToolBar1;
    bar->setIconSize(QSize(24, 24));
    // The selectors show yellow on the window's dark blue.
    bar->setStyleSheet(QStringLiteral(
        "QToolBar#ToolBar1 { background-color: rgb(21, 34, 68); border: none; padding: 3px; }"));
    const std::pair<C, QStyle::StandardPixmap> icons[] = {
        {C::Neuz, QStyle::SP_FileIcon},
        {C::ManInfo, QStyle::SP_MessageBoxInformation},
        {C::Help, QStyle::SP_DialogHelpButton},
        {C::ManNew, QStyle::SP_FileDialogNewFolder}};
    for (const auto& [command, pixmap] : icons)
        Action(command)->setIcon(FadedWhenDisabled(style()->standardIcon(pixmap), 24));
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
    for (const C c : {C::ManEdit, C::ManNew, C::Count, C::ManDel, C::Count, C::ManSort, C::Count,
                      C::ManMove, C::ManInfo}) {
        if (c == C::Count)
            popup->addSeparator();
        else
            popup->addAction(Action(c));
    }
    cbMand->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cbMand, &QWidget::customContextMenuRequested, this,
            [cbMand, popup](const QPoint& pos) { popup->popup(cbMand->mapToGlobal(pos)); });

    connect(m_frMand, &TFrMANDAds::changed, this,
            [this] { m_controller->Guarded([this] { m_controller->ClientChange(); }); });
    connect(m_frYear, &TFrYEAR::changed, this,
            [this] { m_controller->Guarded([this] { m_controller->YearChange(); }); });
}

void TFmMainAFA::SetUpStatusBar() {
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

// ---- What the controller shows ---------------------------------------------------------------

ClientSelector& TFmMainAFA::Clients() {
    return *m_frMand;
}

YearSelector& TFmMainAFA::Years() {
    return *m_frYear;
}

void TFmMainAFA::ShowState(const MainViewState& state) {
    for (int i = 0; i < kMainCommandCount; ++i) {
        const auto command = static_cast<MainCommand>(i);
        const bool on = state.Enabled(command);
        if (QAction* action = Action(command)) {
            action->setEnabled(on);
            if (!state.Caption(command).isEmpty()) action->setText(state.Caption(command));
        }
        if (QMenu* menu = Menu(command)) {
            menu->setEnabled(on);
            menu->menuAction()->setEnabled(on);
        }
    }
    m_panels[0]->setText(state.panel0);
    m_panels[1]->setText(state.panel1);
    m_frMand->setEnabled(state.clientFrameEnabled);
    m_frYear->setEnabled(state.yearFrameEnabled);
    if (state.hideClientList) m_frMand->CbMand()->hide();
}

void TFmMainAFA::ShowClientSelector(bool visible) {
    m_frMandAction->setVisible(visible);
}

void TFmMainAFA::ShowYearSelector(bool visible) {
    m_frYearAction->setVisible(visible);
}

QString TFmMainAFA::Caption(MainCommand command) const {
    const QAction* action = Action(command);
    return action ? action->text() : QString();
}

bool TFmMainAFA::Checked(MainCommand command) const {
    const QAction* action = Action(command);
    return action && action->isChecked();
}

void TFmMainAFA::SetChecked(MainCommand command, bool on) {
    if (QAction* action = Action(command)) action->setChecked(on);
}

void TFmMainAFA::SetHintsShown(bool on) {
    tavo::SetHintsShown(on);
}

bool TFmMainAFA::StoredMaximized() const {
    return m_formPos->IsMaxiMized();
}

QString TFmMainAFA::ChooseMasterFile(const QString& startDir) {
    MasterFileDialog dialog(this, startDir);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.ChosenFile();
}

void TFmMainAFA::ShowSettings(const QString& clientIniPath) {
    TFmExtra dialog(clientIniPath, this);
    dialog.SetSecondPageVisible(false);
    dialog.exec();
}

void TFmMainAFA::ShowAbout() {
    TFmHotline about(this);
    about.exec();
}

void TFmMainAFA::ShowHelpTopic(int topic) {
    if (!TY().HasHelp()) return;
    const QString page = HelpTopicPage(TY().HelpFile(), topic);
    if (!page.isEmpty() && urlOpener) urlOpener(QUrl::fromLocalFile(page));
}

// ---- Events ----------------------------------------------------------------------------------

void TFmMainAFA::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    QueueFirstActivation();
}

void TFmMainAFA::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) QueueFirstActivation();
}

void TFmMainAFA::QueueFirstActivation() {
    if (m_activationQueued || !m_controller->WantsFirstActivation()) return;
    m_activationQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_activationQueued = false;
        if (m_controller->WantsFirstActivation())
            m_controller->Guarded([this] { m_controller->FirstActivation(); });
    });
}

bool TFmMainAFA::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && key == Qt::Key_F1)
            return HandleMenuHelp(menu);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && !QApplication::activePopupWidget() &&
            (key == Qt::Key_PageUp || key == Qt::Key_PageDown))
            return HandleKey(key);
    }
    if (watched == m_ui->stBar && event->type() == QEvent::MouseButtonDblClick) {
        SetClockRunning(!ClockRunning());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// F1 on a menu item opens its help topic (the menu's own, else the window's).
bool TFmMainAFA::HandleMenuHelp(QMenu* menu) {
    int topic = HelpTopicOf(menu->activeAction());
    if (topic == 0 && menu->activeAction() && menu->activeAction()->menu())
        topic = HelpTopicOf(menu->activeAction()->menu());
    if (topic == 0) topic = HelpTopicOf(menu);
    if (topic == 0) topic = HelpTopicOf(this);
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    m_controller->Guarded([this, topic] { ShowHelpTopic(topic); });
    return true;
}

bool TFmMainAFA::HandleKey(int key) {
    m_controller->Guarded([this, key] { m_controller->StepYear(key == Qt::Key_PageUp); });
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
    WriteEndSettings();
    QMainWindow::closeEvent(event);
}

void TFmMainAFA::WriteEndSettings() {
    QLocale::setDefault(m_savedLocale);
    m_controller->Guarded([this] { m_controller->WriteEndSettings(); });
}

QPoint TFmMainAFA::NewVersionQuestionPosition() const {
    const QWidget* bar = m_ui->ToolBar1;
    const int below = bar->mapToGlobal(QPoint(0, bar->height())).y();
    return QPoint(frameGeometry().left() + 20, below + 30);
}

}  // namespace tavo
