// The framework's streams: TStream, the abstract byte stream with its error
// state, and TDosStream, a stream over a file opened with a DOS open mode.
//
// The error rule every reader relies on: once Status is not stOk the stream
// is dead.  Reads deliver zeros, GetPos and GetSize report -1, and seeks,
// writes and truncation do nothing, so a loop that forgets to check Status
// still ends (it sees zeros, or a position that never advances).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tv/Objects.h"

namespace tv {

// Status codes.
constexpr int16_t stOk = 0;
constexpr int16_t stError = -1;       // the DOS call itself failed; ErrorInfo holds its error
constexpr int16_t stInitError = -2;   // the file could not be opened or created
constexpr int16_t stReadError = -3;   // read past the end: fewer bytes than asked for
constexpr int16_t stWriteError = -4;  // the disk took fewer bytes than written

// DOS open modes (the AX of functions 3Ch and 3Dh).
constexpr uint16_t stCreate = 0x3C00;     // create or truncate, read-write
constexpr uint16_t stOpenRead = 0x3D00;   // existing file, read only
constexpr uint16_t stOpenWrite = 0x3D01;  // existing file, write only
constexpr uint16_t stOpen = 0x3D02;       // existing file, read-write

// DOS error numbers that the host's errno values come back as; they double
// as the runtime's I/O error numbers (the exit code of a failed save).
constexpr int16_t dosFileNotFound = 2;
constexpr int16_t dosPathNotFound = 3;
constexpr int16_t dosTooManyOpenFiles = 4;
constexpr int16_t dosAccessDenied = 5;
constexpr int16_t dosInvalidHandle = 6;
constexpr int16_t dosInvalidAccessCode = 12;
constexpr int16_t dosSeekError = 25;
constexpr int16_t dosDiskReadError = 100;
constexpr int16_t dosDiskWriteError = 101;

// The DOS error number closest to a host errno value.
int16_t DosErrorOf(int osError);

class TStream : public TObject {
 public:
  int16_t Status = stOk;
  int16_t ErrorInfo = 0;
  // The host's errno behind the last error (0 when there is none), so that a
  // message can give the system's own reason.
  int OsError = 0;

  // Puts the stream into the error state.
  virtual void Error(int16_t code, int16_t info);
  // Clears the error state.
  void Reset();

  virtual int32_t GetPos() = 0;
  virtual int32_t GetSize() = 0;
  virtual void Read(void* buf, std::size_t count) = 0;
  virtual void Seek(int32_t pos) = 0;
  virtual void Truncate() = 0;
  virtual void Write(const void* buf, std::size_t count) = 0;
};

class TDosStream : public TStream {
 public:
  // Opens (or with stCreate creates) the file; on failure Status is
  // stInitError with the DOS error in ErrorInfo and the stream is dead.
  TDosStream(std::string_view fileName, uint16_t mode);
  ~TDosStream() override;  // closes the handle

  int32_t GetPos() override;
  int32_t GetSize() override;
  void Read(void* buf, std::size_t count) override;
  void Seek(int32_t pos) override;
  void Truncate() override;
  void Write(const void* buf, std::size_t count) override;

  const std::string& FileName() const { return fileName_; }

  TDosStream(const TDosStream&) = delete;
  TDosStream& operator=(const TDosStream&) = delete;

 protected:
  // A stream over a descriptor opened already (the stream's from now on);
  // a negative one, with its errno in osError, is a stream that failed to
  // open.  fileName is for messages.
  TDosStream(int handle, std::string_view fileName, int osError);
  int Handle() const { return handle_; }

 private:
  void Fail(int16_t code, int osError);
  // Gives the unread part of the read-ahead back to the file position.
  void DropReadAhead();

  int handle_ = -1;
  std::string fileName_;
  // Small reads (a line reader takes one byte at a time) are served from a
  // read-ahead block instead of one system call each.
  static constexpr std::size_t ReadAheadSize = 16384;
  std::unique_ptr<unsigned char[]> readAhead_;
  std::size_t aheadPos_ = 0, aheadLen_ = 0;
};

}  // namespace tv
