#pragma once

#include <cstdint>
#include <functional>

#include "xbase/sql/Connection.h"
#include "xbase/sql/SqlError.h"

namespace xbase::sql {

// Watches a statement while it reads: asks the caller's cancel check every few hundred rows,
// and counts the work of its joins against the limit of the connection.
class StatementGuard {
public:
    explicit StatementGuard(const Connection& connection)
        : m_cancelled(connection.CancelCheck()), m_joinLimit(connection.JoinLimit()) {}

    // One row read or one row combination of a join tried. Throws StatementCancelled when
    // the caller asked to stop.
    void Row() {
        if (++m_rows % kPollEvery == 0 && m_cancelled && m_cancelled())
            throw StatementCancelled(std::string());
    }
    // Work of a join: a row combination tried (1) or the values of a joined row kept. False
    // once the join has done more than the limit allows.
    bool JoinWork(uint64_t units) {
        m_joinWork += units;
        return m_joinLimit == 0 || m_joinWork <= m_joinLimit;
    }
    uint64_t JoinLimit() const { return m_joinLimit; }

private:
    static constexpr uint64_t kPollEvery = 256;
    const std::function<bool()>& m_cancelled;
    uint64_t m_joinLimit;
    uint64_t m_rows = 0;
    uint64_t m_joinWork = 0;
};

}  // namespace xbase::sql
