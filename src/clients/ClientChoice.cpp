#include "clients/ClientChoice.h"

#include <stdexcept>

#include "clients/ClientNumber.h"
#include "clients/ClientPrompt.h"
#include "shell/ClientList.h"
#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/SqlTemplate.h"
#include "store/TableUtil.h"
#include "xbase/sql/Connection.h"

namespace tavo {

namespace {

QStringList FieldList(const QString& fields) {
    QStringList list;
    for (const QString& f : fields.split(QLatin1Char(','))) list << f.trimmed().toUpper();
    return list;
}

QString TextOf(const xbase::Value& v) {
    return v.IsText() ? QString::fromStdString(v.Text()) : QString::fromStdString(v.ToString());
}

}  // namespace

QString ClientChoiceRequest::FieldsByOrder(const QString& order, const QString& third) {
    QString fields = order.trimmed().toUpper() == QLatin1String("FNR")
                         ? QStringLiteral("FNR,FIRMA")
                         : QStringLiteral("FIRMA,FNR");
    if (!third.isEmpty()) fields += QLatin1Char(',') + third;
    return fields;
}

bool ClientChoiceRequest::NameFirst() const {
    return FieldList(fields).value(0) == QLatin1String("FIRMA");
}

QString ClientChoiceStatement(const ClientChoiceRequest& request) {
    const QStringList list = FieldList(request.fields);
    const bool known = list.size() >= 2 && list.size() <= 3 &&
                       ((list[0] == QLatin1String("FNR") && list[1] == QLatin1String("FIRMA")) ||
                        (list[0] == QLatin1String("FIRMA") && list[1] == QLatin1String("FNR")));
    if (!known || (list.size() == 3 && !IsFieldName(list[2].toStdString())))
        throw std::invalid_argument("Feldliste der Mandantenauswahl: " +
                                    request.fields.toStdString());
    const QString fields = list.join(QLatin1Char(','));
    if (request.condition.trimmed().isEmpty())
        return SqlFormat("SELECT %s FROM \"%s\" ORDER BY %s;", {fields, request.table, list[0]});
    return SqlFormat("SELECT %s FROM \"%s\" WHERE %s ORDER BY %s;",
                     {fields, request.table, request.condition, list[0]});
}

QList<ChosenClient> ClientChoiceRows(const ClientChoiceRequest& request) {
    const QString statement = ClientChoiceStatement(request);
    xbase::sql::Connection connection(ToFsPath(WithTrailingSlash(request.directory)));
    const xbase::sql::Result result = connection.Execute(statement.toStdString());
    QList<ChosenClient> rows;
    for (size_t row = 0; row < result.RowCount(); ++row)
        rows.append({TextOf(result.At(row, "FNR")), TextOf(result.At(row, "FIRMA"))});
    return rows;
}

std::optional<ChosenClient> ChooseClient(const ClientChoiceRequest& request, ClientPicker& picker) {
    const QList<ChosenClient> rows = ClientChoiceRows(request);
    if (rows.isEmpty()) return std::nullopt;
    if (rows.size() == 1) return rows.front();
    const std::optional<int> index = picker.Pick(request, rows);
    if (!index || *index < 0 || *index >= rows.size()) return std::nullopt;
    return rows[*index];
}

bool DeleteClient(const DeleteClientContext& context, ClientPicker& picker, ClientPrompt& prompt) {
    ClientChoiceRequest request;
    request.directory = context.dataRoot;
    request.fields = ClientChoiceRequest::FieldsByOrder(context.order);
    request.caption = QStringLiteral("Mandantenstamm löschen");
    request.okCaption = QStringLiteral("&Löschen");
    request.condition = SqlFormat("(fnr <> '%s')", {context.currentNumber});
    const std::optional<ChosenClient> chosen = ChooseClient(request, picker);
    if (!chosen) return false;
    if (chosen->number == context.currentNumber) {
        prompt.ShowError(
            QStringLiteral("Der ausgewählte Mandant wird gerade verwendet und kann "
                           "deshalb nicht gelöscht werden."));
        return false;
    }
    // A client locked by a password is not deleted by someone who does not know it.
    if (context.mayDelete && !context.mayDelete(chosen->number, chosen->name)) return false;

    const QString caption = QStringLiteral("Mandant löschen");
    const QString client = QStringLiteral("%1  %2").arg(chosen->number, chosen->name);
    if (!prompt.AskYesNoDefaultNo(QStringLiteral("Wollen Sie den Mandanten\r\n\r\n") + client +
                                      QStringLiteral("\r\n\r\nentgültig löschen?"),
                                  caption))
        return false;
    if (!prompt.AskYesNoDefaultNo(QStringLiteral("Letzte Frage:\r\nWollen Sie den "
                                                 "Mandanten\r\n\r\n") +
                                      client + QStringLiteral("\r\n\r\nwirklich löschen?"),
                                  caption))
        return false;

    if (!IsClientDirectoryNumber(chosen->number)) {
        // No directory belongs to such a record: only the record goes.
        return DeleteRecords(MasterPathOf(context.dataRoot),
                             SqlFormat("(fnr = '%s')", {chosen->number}), prompt) > 0;
    }
    return DeleteClientData(context.dataRoot, chosen->number, context.currentNumber, prompt);
}

}  // namespace tavo
