#pragma once
#include "parameters/ParameterTable.h"

namespace Graumholt {

// One program: 29 parameter values in storage order and a name.
//
// Values may be written by the host's automation thread while the editor's
// thread saves the program, so every access outside construction goes
// through an atomic view of the slot, and of each name character (stores
// release, loads acquire: free on x86). That makes a concurrent read no data
// race; a copy that must be one whole record is taken under the owner's
// sequence (engine/WriteSequence.h, Engine::currentProgramRecord).
class DivASkarnelProgram {
public:
    static constexpr int kNameLength = 24;

    DivASkarnelProgram();
    virtual ~DivASkarnelProgram();
    DivASkarnelProgram(const DivASkarnelProgram&) = default;
    DivASkarnelProgram& operator=(const DivASkarnelProgram&) = default;

    double values[kNumParameters];
    char name[kNameLength + 1];

    // Value of a parameter index (0 outside 0..28).
    double getValue(int index) const;
    // Stores x limited to 0..1 at a parameter index; other indices store nothing.
    void setValue(int index, double x);
    // Raw slot access for the effect, which stores values unlimited.
    double slot(int storageSlot) const;
    void setSlot(int storageSlot, double x);
    // Any thread: at most kNameLength characters, the rest zeros.
    void setName(const char* text);
    // Any thread: the name, or the whole record, read through the atomic views.
    void copyNameTo(char (&out)[kNameLength + 1]) const;
    void copyTo(DivASkarnelProgram& out) const;

    // The program text file: a failure leaves the file (or the record) as it was.
    bool writeToFile(const char* path) const;
    bool readFromFile(const char* path);
};

}  // namespace Graumholt
