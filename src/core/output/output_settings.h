// The layout of a job on the medium. Its fields and record come with the layout computation;
// until then the bundle carries an empty record.
#pragma once

namespace morvik {

struct OutputSettings {
  friend bool operator==(const OutputSettings&, const OutputSettings&) = default;
};

}  // namespace morvik
