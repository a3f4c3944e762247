#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vorna {

// Error numbers in the style the program's users know from their old catalogue.
namespace err {
inline constexpr int OutOfMemory = 7; // no memory left for what a command asked
inline constexpr int InternalError = 51; // a failure of the program itself
inline constexpr int FileNotFound = 53; // a file to read does not exist
inline constexpr int DeviceIO = 57; // the medium failed to read or write
inline constexpr int DiskFull = 61; // no space left for a file being written
inline constexpr int InputPastEnd = 62; // reading past the end of a file
inline constexpr int PermissionDenied = 70; // a file cannot be written
inline constexpr int PathFileAccess = 75; // a path cannot be used
inline constexpr int ObjectNotSet = 91; // a binding used before it was attached
inline constexpr int InvalidUseOfNull = 94; // a column without value read as a value
inline constexpr int InvalidFileFormat = 321; // a file of the wrong kind (a skin, a picture)
inline constexpr int CancelSelected = 32755; // the user cancelled a file dialog or long work
inline constexpr int Reserved = 3000; // an engine failure without a number of its own
inline constexpr int UpdateWithoutEdit = 3020; // Update or CancelUpdate without AddNew or Edit
inline constexpr int NoCurrentRecord = 3021; // no current row
inline constexpr int DatabaseNotFound = 3024; // the database file does not exist
inline constexpr int TableNotFound = 3078; // no such table or query
inline constexpr int SyntaxError = 3131; // a statement the engine cannot read
inline constexpr int FieldTooSmall = 3163; // a text longer than the column allows
inline constexpr int RecordDeleted = 3167; // the current row was deleted
inline constexpr int UnsupportedOperation = 3251;
inline constexpr int RecordLocked = 3260; // another program holds the catalogue locked
inline constexpr int CatalogueReplaced = 3197; // another program restored a backup into the catalogue
inline constexpr int ItemNotFound = 3265; // no column of that name
inline constexpr int NotNull = 3314; // a required value missing
inline constexpr int NotADatabase = 3343; // the file is no database
inline constexpr int ReadOnlyDatabase = 3051; // the database cannot be written
inline constexpr int TransferFailed = 35761; // a URL could not be fetched
inline constexpr int EngineDiskFull = 3026; // the engine found no space on the disk
inline constexpr int ReadOnlyObject = 3027; // the engine cannot write the database
inline constexpr int EngineDiskError = 3043; // the engine's reads or writes failed
inline constexpr int TooFewParameters = 3061; // a statement names a column that is not there
inline constexpr int ObjectInvalid = 3420; // a walk's cursor was replaced by another command
inline constexpr int OperationCancelled = 16389; // the grid's data error after a cancelled delete
} // namespace err

// The program's one error type: a number and a description. Every command catches it where its
// own way of failing says.
class RuntimeError : public std::exception
{
public:
    RuntimeError(int number, QString description);

    // The error with its usual description; detail names the file, table or column concerned.
    static RuntimeError of(int number, const QString &detail = {});
    // The system's failure errno on the file path: a full disk or a failing medium as such, any
    // other as the error otherwise.
    static RuntimeError ofSystem(int error, const QString &path, int otherwise);

    // True for a full disk or a failing medium, seen by the program or by the engine.
    bool isStorageFailure() const;

    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    QString m_description;
    std::string m_what;
};

} // namespace vorna
