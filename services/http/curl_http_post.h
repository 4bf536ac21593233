#pragma once

#include <string>

#include "services/http/curl_http_base.h"

namespace qm {

/// A form POST: the body goes out as it is, with libcurl's default form content type.
class CCurlHttpPost : public CCurlHttpBase {
public:
    using CCurlHttpBase::CCurlHttpBase;
    ~CCurlHttpPost() override = default;

    bool setMethodOptions() override;

    /// The body, sent up to its first NUL. It must not change while perform() runs.
    const std::string& body() const { return m_body; }
    void setBody(const std::string& body) { m_body = body; }

private:
    std::string m_body;
};

}  // namespace qm
