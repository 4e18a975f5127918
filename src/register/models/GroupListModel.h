#pragma once

#include <QAbstractTableModel>

#include "register/GroupEditor.h"

namespace tavo {

class ValuationSettings;

// The grid of the group editor: "Grp. Nr.", "Gruppenbezeichnung", "Abschreibungsart" (the kind's
// text, "---" for a kind outside "1" ... "7") and "Verb." (the asset count SREC).
class GroupListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GroupListModel(const GroupEditor& editor, const ValuationSettings& settings,
                   QObject* parent = nullptr);

    // The editor's rows changed.
    void Reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const GroupEditor& m_editor;
    const ValuationSettings& m_settings;
};

}  // namespace tavo
