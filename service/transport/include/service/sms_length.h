#pragma once

#include <QString>

// How many SMS a text takes. Returns the length of the trimmed text in UTF-16 code units; SMSCnt
// gets the number of SMS (0 for an empty text), SMSLth the segment size used: 70 (one SMS) or 67
// (each part) when the text holds a Cyrillic letter, else 160 or 153.
int CalculateMesLength(const QString& Mes, int& SMSCnt, int& SMSLth);
