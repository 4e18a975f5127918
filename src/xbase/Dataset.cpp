#include "Dataset.h"

#include <algorithm>

#include "CdxIndex.h"
#include "XbaseError.h"
#include "sql/RecordFilter.h"

namespace xbase {

Dataset::Dataset(std::filesystem::path path, OpenMode mode)
    : m_path(std::move(path)), m_mode(mode) {}

Dataset::~Dataset() = default;

void Dataset::Require(bool condition, const char* what) const {
    if (!condition) throw XbaseError(m_path.string(), what);
}

DbfTable& Dataset::Table() {
    Require(m_table != nullptr, "Datenmenge ist nicht geöffnet");
    return *m_table;
}

void Dataset::SetIndexTag(std::string tag) {
    m_tag = std::move(tag);
}
void Dataset::SetFilter(Filter filter) {
    m_filter = std::move(filter);
    m_filterExpression.clear();
}

void Dataset::SetFilterExpression(std::string condition) {
    m_filterExpression = std::move(condition);
    m_filter = nullptr;
    if (m_table && !m_filterExpression.empty())
        m_filter = sql::MakeRecordPredicate(*m_table, m_filterExpression);
}

void Dataset::Open() {
    if (Active()) return;
    m_table = DbfTable::Open(m_path, {m_mode, true});
    if (!m_tag.empty() && (!m_table->Index() || !m_table->Index()->FindTag(m_tag))) {
        m_table.reset();
        throw XbaseError(m_path.string(), "Indextag " + m_tag + " nicht gefunden");
    }
    if (!m_filterExpression.empty()) {
        try {
            m_filter = sql::MakeRecordPredicate(*m_table, m_filterExpression);
        } catch (...) {
            m_table.reset();
            throw;
        }
    }
    m_state = State::Browse;
    m_rows = ReadOrder();
    Notify(Event::Opened);
    First();
}

void Dataset::Close() {
    if (!Active()) return;
    ReleaseLock();
    m_table.reset();
    m_rows.clear();
    m_row = -1;
    m_bof = m_eof = true;
    m_buffer = Record();
    m_state = State::Inactive;
    Notify(Event::Closed);
}

bool Dataset::Visible(const Record& record) const {
    return !record.IsDeleted() && (!m_filter || m_filter(record));
}

std::vector<uint32_t> Dataset::ReadOrder() {
    // Records and index as one statement of any process left them.
    const DbfTable::ReadScope reading = m_table->BeginRead();
    // Read the records once; decide visibility on each. visible[recno], from 1.
    std::vector<char> visible(1, 0);
    Record rec = m_table->NewRecord();
    const auto length = static_cast<size_t>(m_table->RecordLength());
    m_table->ScanRaw([&](uint32_t, const char* bytes) {
        rec.Bytes().assign(bytes, length);
        visible.push_back(Visible(rec) ? 1 : 0);
    });
    const auto count = static_cast<uint32_t>(visible.size() - 1);
    std::vector<uint32_t> rows;
    if (m_tag.empty()) {
        for (uint32_t r = 1; r <= count; ++r) {
            if (visible[r]) rows.push_back(r);
        }
    } else {
        for (const CdxEntry& e : m_table->Index()->FindTag(m_tag)->Entries()) {
            if (e.recno >= 1 && e.recno <= count && visible[e.recno]) rows.push_back(e.recno);
        }
    }
    return rows;
}

void Dataset::Refresh() {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    if (m_state != State::Browse) Cancel();
    const uint32_t current = RecNo();
    m_rows = ReadOrder();
    if (!(current && GoToRecord(current))) {
        if (m_rows.empty()) {
            m_row = -1;
            m_bof = m_eof = true;
            m_buffer = Record();
        } else {
            m_row = std::min<int>(std::max(m_row, 0), static_cast<int>(m_rows.size()) - 1);
            m_bof = m_eof = false;
            LoadCurrent();
        }
    }
    Notify(Event::DataChanged);
}

void Dataset::LoadCurrent() {
    if (m_row < 0 || m_row >= static_cast<int>(m_rows.size())) {
        m_buffer = Record();
        return;
    }
    m_buffer = m_table->Read(m_rows[m_row]);
}

uint32_t Dataset::RecNo() const {
    if (m_state == State::Insert || m_row < 0 || m_row >= static_cast<int>(m_rows.size())) return 0;
    return m_rows[m_row];
}

Record Dataset::RecordAt(int row) {
    return Table().Read(RecNoAt(row));
}

void Dataset::First() {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    if (m_state != State::Browse) Post();
    m_row = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    LoadCurrent();
    Notify(Event::Scrolled);
}

void Dataset::Last() {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    if (m_state != State::Browse) Post();
    m_row = static_cast<int>(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.empty();
    LoadCurrent();
    Notify(Event::Scrolled);
}

void Dataset::Next() {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    if (m_state != State::Browse) Post();
    if (m_row + 1 < static_cast<int>(m_rows.size())) {
        ++m_row;
        m_bof = false;
        m_eof = false;
        LoadCurrent();
    } else {
        m_eof = true;
    }
    Notify(Event::Scrolled);
}

void Dataset::Prior() {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    if (m_state != State::Browse) Post();
    if (m_row > 0) {
        --m_row;
        m_bof = false;
        m_eof = false;
        LoadCurrent();
    } else {
        m_bof = true;
    }
    Notify(Event::Scrolled);
}

bool Dataset::MoveTo(int row) {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return false;
    if (m_state != State::Browse) Post();
    m_row = row;
    m_bof = m_eof = false;
    LoadCurrent();
    Notify(Event::Scrolled);
    return true;
}

bool Dataset::GoToRecord(uint32_t recno) {
    const auto it = std::find(m_rows.begin(), m_rows.end(), recno);
    if (it == m_rows.end()) return false;
    return MoveTo(static_cast<int>(it - m_rows.begin()));
}

Value Dataset::FieldValue(std::string_view name) const {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    Require(!m_buffer.Bytes().empty(), "kein aktueller Datensatz");
    return m_buffer.Get(name);
}

Value Dataset::FieldValue(int field) const {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    Require(!m_buffer.Bytes().empty(), "kein aktueller Datensatz");
    return m_buffer.Get(field);
}

void Dataset::SetFieldValue(std::string_view name, const Value& value) {
    const int field = Table().FieldIndex(name);
    if (field < 0) throw XbaseError(m_path.string(), "unbekanntes Feld " + std::string(name));
    SetFieldValue(field, value);
}

void Dataset::SetFieldValue(int field, const Value& value) {
    Require(m_state == State::Edit || m_state == State::Insert,
            "Datenmenge ist weder im Bearbeiten- noch im Einfügemodus");
    m_buffer.Set(field, value);
    Notify(Event::FieldChanged);
}

void Dataset::LockForChange(uint32_t recno) {
    if (!m_table->LockRecord(recno, kRecordLockRetry)) throw RecordLockedError(m_path.string());
    m_lockedRecord = recno;
}

void Dataset::ReleaseLock() {
    if (m_lockedRecord == 0) return;
    if (m_table) m_table->UnlockRecord(m_lockedRecord);
    m_lockedRecord = 0;
}

void Dataset::Edit() {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    if (m_state == State::Edit || m_state == State::Insert) return;
    Require(m_mode != OpenMode::ReadOnly, "Tabelle ist nur zum Lesen geöffnet");
    const uint32_t recno = RecNo();
    Require(recno != 0, "kein Datensatz zum Bearbeiten");
    LockForChange(recno);
    try {
        Record current = m_table->Read(recno);  // the latest state of the record
        Require(!current.IsDeleted(), "der Datensatz wurde inzwischen gelöscht");
        m_buffer = std::move(current);
    } catch (...) {
        ReleaseLock();
        throw;
    }
    SetState(State::Edit);
}

void Dataset::Append() {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    Require(m_mode != OpenMode::ReadOnly, "Tabelle ist nur zum Lesen geöffnet");
    if (m_state != State::Browse) Post();
    m_buffer = m_table->NewRecord();
    SetState(State::Insert);
}

void Dataset::Post() {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    if (m_state == State::Browse) return;
    uint32_t recno;
    if (m_state == State::Insert) {
        recno = m_table->Append(m_buffer);
    } else {
        recno = m_rows[m_row];
        m_table->Write(recno, m_buffer);
        ReleaseLock();
    }
    m_state = State::Browse;
    m_rows = ReadOrder();
    m_row = -1;
    if (!GoToRecord(recno)) {  // the posted record no longer passes the filter
        m_row = m_rows.empty() ? -1 : 0;
        m_bof = m_eof = m_rows.empty();
        LoadCurrent();
    }
    Notify(Event::StateChanged);
    Notify(Event::DataChanged);
}

void Dataset::Cancel() {
    if (m_state != State::Edit && m_state != State::Insert) return;
    ReleaseLock();
    m_state = State::Browse;
    LoadCurrent();
    Notify(Event::StateChanged);
}

void Dataset::Delete() {
    Require(Active(), "Datenmenge ist nicht geöffnet");
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    Require(m_mode != OpenMode::ReadOnly, "Tabelle ist nur zum Lesen geöffnet");
    const uint32_t recno = RecNo();
    Require(recno != 0, "kein Datensatz zum Löschen");
    if (m_lockedRecord != recno) LockForChange(recno);
    try {
        m_table->Delete(recno);
    } catch (...) {
        if (m_state == State::Browse) ReleaseLock();
        throw;
    }
    ReleaseLock();
    m_state = State::Browse;
    m_rows.erase(m_rows.begin() + m_row);
    if (m_row >= static_cast<int>(m_rows.size())) m_row = static_cast<int>(m_rows.size()) - 1;
    m_bof = m_eof = m_rows.empty();
    LoadCurrent();
    Notify(Event::StateChanged);
    Notify(Event::DataChanged);
}

void Dataset::SetState(State state) {
    m_state = state;
    Notify(Event::StateChanged);
}

int Dataset::AddListener(Listener listener) {
    m_listeners[m_nextListener] = std::move(listener);
    return m_nextListener++;
}

void Dataset::RemoveListener(int id) {
    m_listeners.erase(id);
}

void Dataset::Notify(Event event) {
    // A listener may remove itself; iterate over a copy of the ids.
    std::vector<int> ids;
    for (const auto& [id, l] : m_listeners) ids.push_back(id);
    for (int id : ids) {
        const auto it = m_listeners.find(id);
        if (it != m_listeners.end()) it->second(event);
    }
}

}  // namespace xbase
