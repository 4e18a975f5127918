#pragma once

#include <QList>
#include <QVariant>

#include "controls/FieldLink.h"
#include "store/UserError.h"

// A field of a record held in memory, with the edit mode of its dataset.
class FakeFieldLink : public tavo::FieldLink {
public:
    explicit FakeFieldLink(FieldKind kind, QVariant value = {})
        : m_kind(kind), value(std::move(value)) {}

    QVariant Read() const override { return value; }
    void Write(const QVariant& v) override {
        if (!refusal.isEmpty()) throw tavo::UserError(refusal);
        writes.append(v);
        value = v;
    }
    bool IsEditing() const override { return editing; }
    bool BeginEdit() override {
        ++beginEditCalls;
        if (allowEdit) editing = true;
        return editing;
    }
    FieldKind Kind() const override { return m_kind; }
    double MinValue() const override { return min; }
    double MaxValue() const override { return max; }
    void SetModified() override { ++modifiedCalls; }

    // Changes the field from outside, as moving to another record does.
    void Change(const QVariant& v) {
        value = v;
        emit DataChanged();
    }

    FieldKind m_kind;
    QVariant value;
    bool editing = false;
    bool allowEdit = true;
    QString refusal;
    double min = 0;
    double max = 0;
    QList<QVariant> writes;
    int beginEditCalls = 0;
    int modifiedCalls = 0;
};
