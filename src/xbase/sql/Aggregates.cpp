#include "xbase/sql/Aggregates.h"

#include <cmath>

namespace xbase::sql {

AggregateValues::AggregateValues(const std::vector<AggregateSpec>* specs)
    : m_specs(specs), m_acc(specs->size()) {}

void AggregateValues::Add(const RowContext& row) {
    for (size_t i = 0; i < m_specs->size(); ++i) {
        const AggregateSpec& aggregate = (*m_specs)[i];
        Accumulator& acc = m_acc[i];
        if (aggregate.function == AggregateFunction::CountStar) {
            ++acc.count;
            continue;
        }
        const Cell v = aggregate.argument->Eval(row);
        if (v.kind == Kind::Null) continue;
        switch (aggregate.function) {
            case AggregateFunction::Sum:
            case AggregateFunction::Avg:
                if (v.kind == Kind::Number) {
                    const double t = acc.sum + v.number;
                    if (std::fabs(acc.sum) >= std::fabs(v.number)) {
                        acc.compensation += (acc.sum - t) + v.number;
                    } else {
                        acc.compensation += (v.number - t) + acc.sum;
                    }
                    acc.sum = t;
                    ++acc.count;
                }
                break;
            case AggregateFunction::Count:
                ++acc.count;
                break;
            case AggregateFunction::Min:
            case AggregateFunction::Max: {
                if (v.IsEmpty() && v.kind == Kind::Date) break;  // an empty date counts as NULL
                bool take = acc.count == 0;
                if (!take) {
                    Cell best = acc.best;
                    if (best.kind == Kind::Text) best.text = acc.bestText;
                    const int r = CompareCells(v, best);
                    take = aggregate.function == AggregateFunction::Max ? (r == 1) : (r == -1);
                }
                ++acc.count;
                if (take) {
                    acc.best = v;
                    if (v.kind == Kind::Text) {
                        acc.bestText.assign(v.text);
                        acc.best.text = acc.bestText;
                    }
                }
                break;
            }
            case AggregateFunction::CountStar:
                break;
        }
    }
}

Cell AggregateValues::Final(size_t slot) const {
    const Accumulator& acc = m_acc[slot];
    switch ((*m_specs)[slot].function) {
        case AggregateFunction::Sum:
            return Cell::Number(acc.sum + acc.compensation);
        case AggregateFunction::Avg:
            if (acc.count == 0) return Cell();
            return Cell::Number((acc.sum + acc.compensation) / static_cast<double>(acc.count));
        case AggregateFunction::Count:
        case AggregateFunction::CountStar:
            return Cell::Number(static_cast<double>(acc.count));
        case AggregateFunction::Min:
        case AggregateFunction::Max: {
            if (acc.count == 0) return Cell();
            Cell c = acc.best;
            if (c.kind == Kind::Text) c.text = acc.bestText;
            return c;
        }
    }
    return Cell();
}

}  // namespace xbase::sql
