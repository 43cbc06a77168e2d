// What the program's benchmarks share: dialogs that record a message instead of waiting for a
// user, and record files written directly.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include "app/platform/dialog_service.h"
#include "app/platform/table_store.h"

namespace quillfer::bench {

// Any message during the run is a failure of the benchmark, not a dialog waiting for a user.
class TFailingDialogs : public TDialogService {
 public:
  TModalResult MessageDlg(const QString& text, TMsgDlgType, TMsgDlgButtons) override {
    Failure = text;
    return TModalResult::mrNo;
  }
  void ShowException(const QString& message) override { Failure = message; }
  void ShowModal(QDialog&) override { Failure = QStringLiteral("modal window"); }
  QString GetOpenFileName(const QString&) override { return QString(); }
  QString GetExistingDirectory(const QString&) override { return QString(); }
  QString GetOpenFileNameIn(const QString&, const QString&, int&) override { return QString(); }
  QString GetSaveFileName(const QString&, const QString&, const QString&) override {
    return QString();
  }
  QString Failure;
};

// A table file at `path` holding `records`, each a map of field name to value.
inline void WriteRecords(const QString& path, const QVector<TFieldDef>& fields,
                         const QList<QVariantMap>& records) {
  TTableStore table;
  table.SetFieldDefs(fields);
  table.SetFileName(path);
  table.CreateDataSet();
  for (const QVariantMap& record : records) {
    table.Append();
    for (auto it = record.begin(); it != record.end(); ++it) table.SetValue(it.key(), it.value());
    table.Post();
  }
  table.Close();
}

}  // namespace quillfer::bench
