#pragma once

#include "import_export/import_outcome.h"
#include "model/events.h"

#include <QByteArray>
#include <QString>

// vCard 2.1 files, to move the event list to and from address books.

// Writes one card per event (name, e-mail, phone), replacing the file atomically; the number of
// cards, 0 when the file could not be written (the old file is then left whole).
int SaveAsCard(const TEvents& events, const QString& FN);
// Appends the contacts of the file whose name no event has yet; the number appended, 0 when the
// file cannot be read.
int LoadFromvCard(TEvents& events, const QString& FN);

namespace datelark {

QByteArray vCardFileBytes(const TEvents& events);
FileOutcome saveVCardFile(const TEvents& events, const QString& path);
// The name the export writes: ".vcf" appended unless the name holds ".vcf" already.
QString vCardExportFileName(const QString& chosen);

int appendVCards(TEvents& events, const QByteArray& fileBytes);
FileOutcome importVCardFile(TEvents& events, const QString& path);

}  // namespace datelark
