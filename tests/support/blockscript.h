#pragma once
// A small text format for block image fixtures, one record per line, so no
// binary image needs to be kept: `tarselctl mkblock` and the tests compile
// it through the block builder.
//
//   # comment; blank lines are ignored
//   header      <time> <date>                    F1 (also: status F2, stamp F7, power F8)
//   statuschange <time> <date> <current> <previous>   F3
//   mark        <time>                           FE
//   filler                                       DC
//   three       <word> <word> <word>             FC
//   notused                                      FD
//   sample      <time> <word> ...                FA, one word per enabled probe
//   alarm       <time> <inputs> <alarms> <code0> ... <code7>   FB
//   clock       <date> <time> <date> <time>      E6, the clock before and after
//   param       <time> <group>:<index>=<old>/<new> ...          E7
//   cfgend      <time>                           E9
//   probecfg    <time> <date> probe=<unit>:<decimals>:<on|off>:<name> ... input=<name> ...   EA
//   net1cfg     <time> <date> device=<address>:<model>:<alarmbits>:<name>
//                             probe=<unit>:<on|off>:<name> ...  (probes of the device before)   EB
//   net2cfg     <time> <date> <word> ...         EC
//   net1alarms  <time> <byte> ...                ED (an even number of bytes)
//   net1samples <time> <word> ...                EF
//   end                                          FF 00
//   code        <byte>                           FF and a code without payload
//   raw         <byte> ...                       bytes as they stand, no escape rule
//
// <time> is h:m:s (even seconds) or #<time word>; <date> is yyyy/m/d; numbers
// are decimal or 0x hexadecimal; a name with blanks is written in double
// quotes. Names hold only what the recorder's name code carries (codes 32
// to 95: blank, digits, upper-case letters, signs); another character is
// refused with its line.
#include "support/blockbuilder.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarsel::test {

struct ScriptRecord {
    int line = 0;
    RecordMark mark;
};

struct ScriptResult {
    bool ok = false;
    QString error;  // "line <n>: <what>"
    QByteArray image;
    QList<ScriptRecord> records;
};

ScriptResult compileBlockScript(const QString& text);

}  // namespace tarsel::test
