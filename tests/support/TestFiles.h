#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace tavotest {

// The bytes of a file; empty when it cannot be read.
QByteArray ReadAll(const QString& path);
// Writes a whole file, creating its directory; a file that cannot be written fails the test.
void WriteAll(const QString& path, const QByteArray& bytes);

// Runs the xBase console (tavo-db); its exit code (-1 when it did not end normally within a
// minute), its standard output and error output in `output`.
int RunDbTool(const QStringList& args, QString* output = nullptr);
// The live records of a table as `tavo-db dump` writes them: one map of field name to text per
// record, in file order. A dump that fails fails the test and gives no records.
std::vector<std::map<QString, QString>> DumpTable(const QString& path);

}  // namespace tavotest
