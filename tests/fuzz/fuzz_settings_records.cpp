// Fuzzes the settings records of a CUT file: the first byte picks the record, the rest is
// read as it; whatever reads must save, read back and save again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "conditions/condition_assignment.h"
#include "files/file_result.h"
#include "files/settings_records.h"
#include "files/tag_stream.h"
#include "output/output_settings.h"

namespace {

template <typename Record>
void RoundTrip(const std::uint8_t* data, std::size_t size) {
  Record record;
  morvik::TagStream in;
  in.OpenMemory(data, size);
  try {
    ReadSettingsRecord(in, record);
  } catch (const morvik::FormatError&) {
    return;  // refused: fine, as long as nothing crashed or ran away
  }
  morvik::TagStream out;
  out.OpenMemoryForWrite();
  WriteSettingsRecord(out, record);
  const std::string bytes = out.Buffer();

  Record again;
  morvik::TagStream back;
  back.OpenMemory(bytes.data(), bytes.size());
  ReadSettingsRecord(back, again);  // what Morvik wrote must read, so a throw here is a finding
  // Compared by bytes: a record may hold NaN, which never compares equal to itself.
  morvik::TagStream second;
  second.OpenMemoryForWrite();
  WriteSettingsRecord(second, again);
  if (second.Buffer() != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    RoundTrip<morvik::OutputSettings>(data + 1, size - 1);
  } else {
    RoundTrip<morvik::CutSpecification>(data + 1, size - 1);
  }
  return 0;
}
