// Conditions per colour or per layer for each pass. The rows and the record come with the
// condition tables; until then the bundle carries an empty specification.
#pragma once

namespace morvik {

struct CutSpecification {
  friend bool operator==(const CutSpecification&, const CutSpecification&) = default;
};

}  // namespace morvik
