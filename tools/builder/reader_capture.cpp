/*
 * Redirects the program-exit and runtime-error handlers into the public vectors for as long as the
 * object lives. The destructor resets both handlers to null. Copying is deleted because the
 * handlers capture `this`.
 */
#include "builder/reader_capture.h"

#include "data/runtime_services.h"

ReaderCapture::ReaderCapture() {
  SetExitProgramHandler([this](int code) { exitCodes.push_back(code); });
  SetRuntimeErrorHandler([this](bool flush, std::string_view line1, std::string_view, std::string_view) {
    // Only the first of the three report lines is kept.
    reports.emplace_back(line1);
    reportFlushes.push_back(flush);
  });
}

ReaderCapture::~ReaderCapture() {
  SetExitProgramHandler(nullptr);
  SetRuntimeErrorHandler(nullptr);
}

void ReaderCapture::Clear() {
  boxes.boxes.clear();
  reports.clear();
  reportFlushes.clear();
  exitCodes.clear();
}
