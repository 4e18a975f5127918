#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DbfTable.h"

namespace xbase {

// A table cursor with an edit buffer, the unit that windows bind to: it opens one table in
// physical order or in the order of a CDX tag, optionally restricted by a filter, moves over
// the visible records (deleted ones are invisible), and edits one record at a time.
//
// States: Inactive, Browse, Edit (changing the current record), Insert (a new record not yet
// in the file). Post writes the record and its index keys as one statement of the table;
// Cancel leaves the file untouched. Listeners hear of every change of state, position and data.
//
// Several users: Edit and Delete lock the record (in a shared table) and read it afresh under
// the lock; the lock holds until Post or Cancel. When another user holds it, they give up after
// a short retry with RecordLockedError ("Datensatz wird von einem anderen Benutzer
// bearbeitet"); other records stay free. Open and Refresh see every statement another process
// completed, appends included, in the order of the tag.
class Dataset {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class Event { Opened, Closed, Scrolled, StateChanged, FieldChanged, DataChanged };
    using Filter = std::function<bool(const Record&)>;
    using Listener = std::function<void(Event)>;

    explicit Dataset(std::filesystem::path path, OpenMode mode = OpenMode::Shared);
    ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // Set before Open (or call Refresh after): "" means physical order.
    void SetIndexTag(std::string tag);
    void SetFilter(Filter filter);
    // A condition of the program's SQL, e.g. "(GRUPPEN_NR = '  5')", compiled for the table
    // when the dataset opens; an empty text removes it. Replaces a filter set by SetFilter.
    void SetFilterExpression(std::string condition);

    void Open();
    void Close();
    bool Active() const { return m_state != State::Inactive; }
    State GetState() const { return m_state; }
    DbfTable& Table();

    // The visible records, read anew from the file (records posted by others appear).
    void Refresh();

    // How long Edit and Delete retry the lock of a record that another user holds.
    static constexpr std::chrono::milliseconds kRecordLockRetry{500};
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }

    // Navigation over the visible records. Bof/Eof as in xBase: true after trying to move
    // before the first / past the last record, and both on an empty dataset.
    void First();
    void Last();
    void Next();
    void Prior();
    bool MoveTo(int row);             // 0-based position among the visible records
    bool GoToRecord(uint32_t recno);  // false when the record is not visible
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    int Row() const { return m_row; }  // -1 when there is no current record
    uint32_t RecNo() const;            // 0 in insert state and when there is no current record
    uint32_t RecNoAt(int row) const { return m_rows.at(static_cast<size_t>(row)); }
    Record RecordAt(int row);

    // Field access on the current record (the edit buffer in Edit and Insert state).
    Value FieldValue(std::string_view name) const;
    Value FieldValue(int field) const;
    void SetFieldValue(std::string_view name, const Value& value);
    void SetFieldValue(int field, const Value& value);
    const Record& Buffer() const { return m_buffer; }

    void Edit();
    void Append();
    void Post();
    void Cancel();
    void Delete();

    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    void Require(bool condition, const char* what) const;
    void LoadCurrent();
    void Notify(Event event);
    void SetState(State state);
    bool Visible(const Record& record) const;
    std::vector<uint32_t> ReadOrder();
    void LockForChange(uint32_t recno);
    void ReleaseLock();

    std::filesystem::path m_path;
    OpenMode m_mode;
    std::string m_tag;
    Filter m_filter;
    std::string m_filterExpression;
    std::unique_ptr<DbfTable> m_table;
    State m_state = State::Inactive;
    std::vector<uint32_t> m_rows;
    int m_row = -1;
    bool m_bof = true;
    bool m_eof = true;
    Record m_buffer;
    uint32_t m_lockedRecord = 0;  // the record this dataset holds the lock of
    std::map<int, Listener> m_listeners;
    int m_nextListener = 1;
};

}  // namespace xbase
