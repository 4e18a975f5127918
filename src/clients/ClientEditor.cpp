#include "clients/ClientEditor.h"

#include <QDir>
#include <exception>
#include <map>

#include "clients/ClientNumber.h"
#include "clients/ClientPrompt.h"
#include "shell/ClientList.h"
#include "store/FileUtil.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "xbase/Dataset.h"

namespace tavo {

namespace {

QString TextOf(const xbase::Value& v) {
    return v.IsText() ? QString::fromStdString(v.Text()) : QString();
}

QString ErrorText(const std::exception& e) {
    if (const auto* user = dynamic_cast<const UserError*>(&e)) return user->Message();
    return QString::fromStdString(e.what());
}

const QString kNumberRange = QStringLiteral("Die Mandantennummer muß zwischen 001 und 999 liegen");

}  // namespace

ClientEditor::ClientEditor(ClientEditorSetup setup, ClientPrompt& prompt, ClientPicker& picker)
    : m_setup(std::move(setup)), m_prompt(prompt), m_picker(picker) {}

ClientEditor::~ClientEditor() = default;

void ClientEditor::Open() {
    m_masterPath = MasterPathOf(m_setup.dataRoot);
    m_master = std::make_unique<xbase::Dataset>(ToFsPath(m_masterPath));
    try {
        m_master->Open();
    } catch (const std::exception&) {
        m_master.reset();
        throw UserError(QStringLiteral("Datei \"%1\" konnte nicht geöffnet werden")
                            .arg(QLatin1String(kClientMasterFileName)));
    }
    if (IsNew()) {
        m_fields = ClientFields::NewClient(NextFreeClientNumber(m_masterPath), m_setup.currentYear);
        m_original = m_fields;
        return;
    }
    LoadRows();
    int start = 0;
    for (int i = 0; i < Count(); ++i) {
        if (m_rows[i].number == m_setup.currentNumber) {
            start = i;
            break;
        }
    }
    if (!m_rows.empty()) LoadRecord(start);
}

void ClientEditor::LoadRows() {
    const QString order = m_setup.order.trimmed().toUpper() == QLatin1String("FNR")
                              ? QStringLiteral("FNR")
                              : QStringLiteral("FIRMA");
    const QString statement =
        SqlFormat("SELECT fnr,firma FROM \"EAFSTAXY.DBF\" ORDER BY %s", {order});
    const xbase::sql::Result result = OpenConnection(m_masterPath).Execute(statement.toStdString());

    // The list names its records by number; records with the same number are taken in the
    // order of the file.
    m_master->Refresh();
    std::map<QString, std::vector<uint32_t>> recnos;
    for (int row = 0; row < m_master->RecordCount(); ++row) {
        const xbase::Record record = m_master->RecordAt(row);
        recnos[TextOf(record.Get("FNR"))].push_back(m_master->RecNoAt(row));
    }
    std::map<QString, size_t> used;
    m_rows.clear();
    for (size_t row = 0; row < result.RowCount(); ++row) {
        Row r;
        r.number = TextOf(result.At(row, "FNR"));
        r.name = TextOf(result.At(row, "FIRMA"));
        const std::vector<uint32_t>& candidates = recnos[r.number];
        size_t& next = used[r.number];
        if (next >= candidates.size()) continue;  // appended after the list was read
        r.recno = candidates[next++];
        m_rows.push_back(r);
    }
}

void ClientEditor::LoadRecord(int position) {
    m_position = position;
    m_fields = ClientFields::FromRecord(m_master->Table().Read(m_rows[position].recno));
    m_original = m_fields;
    m_fields.DefaultCurrency(m_setup.currentYear);
}

QString ClientEditor::Caption() const {
    return IsNew() ? QStringLiteral("Mandanten neu anlegen")
                   : QStringLiteral("Mandantenstamm bearbeiten");
}

QString ClientEditor::TopPanelText() const {
    if (IsNew() || m_position < 0) return QString();
    return m_original.Text("FIRMA") + QStringLiteral("  ");
}

QString ClientEditor::StatusText() const {
    if (IsNew() || m_position < 0) return QString();
    return QStringLiteral("  %1 von %2 (%3)")
        .arg(m_position + 1)
        .arg(Count())
        .arg(m_setup.listHint);
}

bool ClientEditor::OkEnabled(const QString& number, const QString& name) {
    const QString n = number.trimmed();
    return n.size() == 3 && n != QLatin1String("000") && !name.trimmed().isEmpty();
}

bool ClientEditor::NumberTaken(const QString& number) const {
    xbase::DbfTable& table = m_master->Table();
    const int field = table.FieldIndex("FNR");
    const uint32_t count = table.RecordCount();
    for (uint32_t recno = 1; recno <= count; ++recno) {
        const xbase::Record r = table.Read(recno);
        if (!r.IsDeleted() && TextOf(r.Get(field)) == number) return true;
    }
    return false;
}

bool ClientEditor::CheckNumber(const QString& number) {
    const QString n = number.trimmed();
    if (n.isEmpty()) return false;
    if (n == QLatin1String("000")) {
        m_prompt.ShowError(kNumberRange);
        return false;
    }
    if (IsNew() && NumberTaken(n)) {
        m_prompt.ShowError(
            QStringLiteral("Die Mandantennummer '%1' wurde bereits vergeben").arg(n));
        return false;
    }
    return true;
}

void ClientEditor::SaveExisting() {
    m_fields.ApplySaveRules();
    if (m_fields == m_original) return;
    const Row& row = m_rows[m_position];
    m_master->Refresh();
    if (!m_master->GoToRecord(row.recno))
        throw UserError(QStringLiteral("Der Mandant %1 ist im Mandantenstamm nicht mehr vorhanden")
                            .arg(row.number));
    // The record is read anew: only what changed here is written, everything else keeps what
    // the sibling product or another workstation stored meanwhile.
    m_master->Edit();
    try {
        for (const std::string& name : ClientFields::Names()) {
            const xbase::Value& value = m_fields.Get(name);
            if (value == m_original.Get(name) || m_master->Table().FieldIndex(name) < 0) continue;
            m_master->SetFieldValue(name, value);
        }
        m_master->Post();
    } catch (...) {
        m_master->Cancel();
        throw;
    }
    m_original = m_fields;
    m_rows[m_position].name = m_fields.Text("FIRMA");
    if (afterSave) afterSave();
}

bool ClientEditor::MoveTo(int position) {
    if (IsNew() || position < 0 || position >= Count() || position == m_position) return false;
    SaveExisting();
    LoadRecord(position);
    return true;
}

void ClientEditor::AskForGroupTable(const QString& number, int year) {
    if (!m_prompt.AskYesNo(QStringLiteral("Soll eine Gruppendatei kopiert werden"))) return;
    ClientChoiceRequest request;
    request.directory = m_setup.dataRoot;
    request.fields = ClientChoiceRequest::FieldsByOrder(m_setup.order, QStringLiteral("LAST_YEAR"));
    request.caption = QStringLiteral("Gruppendatei kopieren");
    request.okCaption = QStringLiteral("&Kopieren");
    try {
        const std::optional<ChosenClient> source = ChooseClient(request, m_picker);
        if (source)
            CopyGroupTable(m_setup.dataRoot, source->number, number, year, m_setup.currentYear);
    } catch (const std::exception& e) {
        // The new client keeps the group table it was created with.
        m_prompt.ShowError(ErrorText(e));
    }
}

bool ClientEditor::SaveNew() {
    const QString number = m_fields.Text("FNR").trimmed();
    if (!CheckNumber(number)) return false;
    if (!IsClientDirectoryNumber(number)) {
        m_prompt.ShowError(kNumberRange);
        return false;
    }
    m_fields.SetText("FNR", number);
    const int year = m_fields.Text("LAST_YEAR").toInt();
    CreatedClientFiles made;
    try {
        made = CreateClientFiles(m_setup.dataRoot, number, m_fields.Text("CURR"), year,
                                 createdFileObserver);
    } catch (const std::exception& e) {
        m_prompt.ShowError(ErrorText(e));
        return false;
    }
    if (MasterCount() > 0) AskForGroupTable(number, year);

    m_fields.ApplySaveRules();
    try {
        // Number check and append under one lock: two workstations cannot both take a number.
        const auto guard = m_master->Table().BeginWrite();
        if (NumberTaken(number))
            throw UserError(
                QStringLiteral("Die Mandantennummer '%1' wurde bereits vergeben").arg(number));
        m_master->Append();
        for (const std::string& name : ClientFields::Names()) {
            if (m_master->Table().FieldIndex(name) >= 0)
                m_master->SetFieldValue(name, m_fields.Get(name));
        }
        m_master->Post();
    } catch (const std::exception& e) {
        m_master->Cancel();
        const QStringList left = made.Remove();
        QString message = ErrorText(e);
        if (!left.isEmpty()) {
            QStringList shown;
            for (const QString& path : left) shown << QDir::toNativeSeparators(path);
            message += QStringLiteral(
                           "\r\n\r\nFolgende Dateien des Mandanten %1 konnten nicht "
                           "entfernt werden:\r\n")
                           .arg(number) +
                       shown.join(QStringLiteral("\r\n"));
        }
        m_prompt.ShowError(message);
        return false;
    }
    m_original = m_fields;
    return true;
}

qint64 ClientEditor::MasterCount() const {
    return CountRecords(m_masterPath);
}

bool ClientEditor::CloseIfMasterNotEmpty() {
    if (MasterCount() > 0) return true;
    return m_prompt.AskYesCancel(
        QStringLiteral("Kein Mandant angelegt !\r\nZurück zum Hauptfenster ?"));
}

bool ClientEditor::Ok() {
    if (IsNew()) {
        if (!SaveNew()) return false;
        m_result = m_fields.Text("FNR");
    } else if (m_position >= 0) {
        SaveExisting();
        m_result = m_rows[m_position].number;
    }
    return CloseIfMasterNotEmpty();
}

bool ClientEditor::Cancel() {
    m_fields = m_original;
    return CloseIfMasterNotEmpty();
}

}  // namespace tavo
