#pragma once
// The buffers of one named parameter for one execution: the values of a range of array elements in
// the form the client library takes them (UTF-8 text, 64-bit integer, 7-byte date, raw bytes, or
// temporary LOB locators for texts over 4000 and byte strings over 2000 bytes, so that nothing is
// truncated and no LONG-bind restrictions apply). Buffers are reused between executions and the
// parameter is bound again only when they moved or changed type.

#include "dac/oracle/UOciApi.h"

#include <QString>
#include <vector>

class TOracleConnection;
class TUniParam;

enum class TOracleBindKind { Text, Integer, Date, Binary, Clob, Blob };

class TOracleBind {
public:
    explicit TOracleBind(const QString& name);
    ~TOracleBind();
    TOracleBind(const TOracleBind&) = delete;
    TOracleBind& operator=(const TOracleBind&) = delete;

    const QString& Name() const { return FName; }
    TOracleBindKind Kind() const { return FKind; }
    // Fills the buffers from elements [first, first + count) of param.
    void Fill(TOracleConnection& connection, const TUniParam& param, int first, int count);
    void BindTo(TOracleConnection& connection, oci::OCIStmt* statement);
    // Frees the temporary LOBs of the last Fill (after the execution that used them).
    void FreeLobs();
    void ForgetBinding() {
        FBound = {};
        FBind = nullptr;
    }

    static constexpr int MaxTextBytes = 4000;
    static constexpr int MaxBinaryBytes = 2000;

private:
    // Text or bytes into buffers of maxBytes (at least the largest element's size).
    void FillText(const TUniParam& param, int first, int count, qsizetype maxBytes);
    void FillInteger(const TUniParam& param, int first, int count);
    void FillDate(const TUniParam& param, int first, int count);
    void FillLobs(const TUniParam& param, int first, int count);
    void Resize(int count, std::size_t valueSize);
    // The character set form of the texts: national for NCHAR, NVARCHAR2 and NCLOB columns.
    oci::ub1 Form() const;

    struct TBoundState {
        oci::OCIStmt* Statement = nullptr;
        const void* Data = nullptr;
        oci::sb8 ValueSize = 0;
        oci::ub2 Dty = 0;
        oci::ub1 Form = 0;
        const void* Ind = nullptr;
        const void* Len = nullptr;
        bool operator==(const TBoundState&) const = default;
    };

    QString FName;
    QByteArray FPlaceholder;
    TOracleBindKind FKind = TOracleBindKind::Text;
    bool FNational = false;
    oci::ub2 FDty = oci::SQLT_CHR;
    std::size_t FValueSize = 1;
    std::vector<char> FData;
    std::vector<oci::sb2> FInd;
    std::vector<oci::ub4> FLen;
    std::vector<oci::OCILobLocator*> FLobs;
    TOracleConnection* FLobConnection = nullptr;
    oci::OCIBind* FBind = nullptr;
    TBoundState FBound;
};
