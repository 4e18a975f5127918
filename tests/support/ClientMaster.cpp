#include "support/ClientMaster.h"

#include <gtest/gtest.h>

#include "store/ClientYear.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableNames.h"
#include "store/TableUtil.h"
#include "xbase/sql/Connection.h"

namespace tavotest {

QString MakeMaster(const QString& root) {
    const QString path = root + QLatin1String(tavo::kClientMasterFileName);
    EXPECT_TRUE(tavo::CreateTableIfMissing(path, tavo::kClientMasterCreate, false))
        << path.toStdString();
    return path;
}

void AddClient(const QString& root, const QString& fnr, const QString& firma,
               const QString& extraColumns, const QString& extraValues) {
    QString columns = QStringLiteral("fnr, firma");
    QString values = tavo::SqlFormat("'%s', '%s'", {fnr, firma});
    if (!extraColumns.isEmpty()) {
        columns += QStringLiteral(", ") + extraColumns;
        values += QStringLiteral(", ") + extraValues;
    }
    xbase::sql::Connection connection(root.toStdString());
    connection.Execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                           .arg(QLatin1String(tavo::kClientMasterFileName), columns, values)
                           .toStdString());
}

void MakeClientYear(const QString& root, const QString& fnr, int year) {
    ASSERT_TRUE(tavo::CreateClientYear(root, fnr, year, tavo::CurrencyOfYear(year)))
        << fnr.toStdString() << " " << year;
}

}  // namespace tavotest
