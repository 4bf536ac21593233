#pragma once

#include "services/http/curl_http_base.h"

namespace qm {

/// A GET request.
class CCurlHttpQuery : public CCurlHttpBase {
public:
    using CCurlHttpBase::CCurlHttpBase;
    ~CCurlHttpQuery() override = default;
};

}  // namespace qm
