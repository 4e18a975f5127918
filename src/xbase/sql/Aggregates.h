#pragma once

// SUM, MIN, MAX, COUNT and AVG over the rows of one group.

#include <cstdint>
#include <string>
#include <vector>

#include "xbase/sql/Node.h"

namespace xbase::sql {

enum class AggregateFunction { Sum, Min, Max, Count, CountStar, Avg };

struct AggregateSpec {
    AggregateFunction function = AggregateFunction::Count;
    NodePtr argument;  // null for COUNT(*)
};

// Running aggregates of one group.
class AggregateValues {
public:
    explicit AggregateValues(const std::vector<AggregateSpec>* specs);
    void Add(const RowContext& row);
    Cell Final(size_t slot) const;

private:
    struct Accumulator {
        double sum = 0;
        double compensation = 0;  // Neumaier summation: amounts add up to the exact cents
        int64_t count = 0;
        Cell best;
        std::string bestText;
    };
    const std::vector<AggregateSpec>* m_specs;
    std::vector<Accumulator> m_acc;
};

}  // namespace xbase::sql
