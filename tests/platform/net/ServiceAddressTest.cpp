/*
 * Checks which URLs may carry personal data, which configured URLs parse into a host and a port,
 * and what is said on stderr when a service is refused. The first two tests walk tables of URLs
 * and print the URL on a mismatch, so the failing row can be found. The third makes its calls in a
 * set order inside one stderr capture, because what is said about a service depends on the calls
 * made before it.
 */
#include <gtest/gtest.h>

#include "platform/net/ServiceAddress.h"

using platform::net::mayCarryPersonalData;
using platform::net::parseWebAddress;
using platform::net::WebAddress;

namespace {

TEST(ServiceAddress, PersonalDataGoesOverHttpsOrToThisMachineOnly)
{
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://push.example.org/register", true},
        {"HTTPS://push.example.org", true},
        {"http://127.0.0.1:8080/register", true},
        {"http://localhost/register", true},
        {"http://LOCALHOST:9/x", true},
        {"http://[::1]:8080/register", true},
        {"http://127.0.0.2/register", false}, // the loopback range is not this rule's
        {"http://push.example.org/register", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://127.0.0.1@push.example.org/", false}, // the host is after the "@"
        {"http://localhost.:80/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.allowed, mayCarryPersonalData(c.url)) << c.url;
}

TEST(ServiceAddress, ConfiguredAddressesNeedAWebSchemeAHostAndNoBlanks)
{
    // A URL without a port parses to port 0, and a written ":0" is refused, so 0 in a parsed
    // address means that none was given.
    struct Case {
        const char* url;
        bool usable;
        const char* host;
        int port;
    } cases[] = {
        {"https://config.example.org", true, "config.example.org", 0},
        {"http://Config.Example.org:8443/base?x=1", true, "config.example.org", 8443},
        {"http://user:pw@host.test/", true, "host.test", 0},
        {"http://[::1]:99", true, "::1", 99},
        {"http://", false, "", 0},
        {"http:///path", false, "", 0},
        {"http://:80/", false, "", 0},
        {"http://host test/", false, "", 0},
        {"http://host.test/a b", false, "", 0},
        {" http://host.test/", false, "", 0},
        {"http://host.test:0/", false, "", 0},
        {"http://host.test:70000/", false, "", 0},
        {"http://host.test:8o/", false, "", 0},
        {"http://[::1/", false, "", 0},
        {"ftp://host.test/", false, "", 0},
        {"host.test", false, "", 0},
    };
    for (const Case& c : cases) {
        WebAddress address;
        EXPECT_EQ(c.usable, parseWebAddress(c.url, address)) << c.url;
        // The host and port in the refused rows are fillers; what a refusal leaves in address is
        // not pinned down.
        if (c.usable) {
            EXPECT_EQ(c.host, address.host) << c.url;
            EXPECT_EQ(c.port, address.port) << c.url;
        }
    }
}

TEST(ServiceAddress, ARefusedServiceIsSaidOnceWithoutItsAddress)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::net::serviceAddressUsable("TEST_SERVICE_A", "http://remote.test/?key=secret", true));
    EXPECT_FALSE(platform::net::serviceAddressUsable("TEST_SERVICE_A", "http://remote.test/?key=secret", true));
    EXPECT_FALSE(platform::net::serviceAddressUsable("TEST_SERVICE_B", "no address", false));
    EXPECT_FALSE(platform::net::serviceAddressUsable("TEST_SERVICE_C", "", false));
    // The same plain http host that was refused with true as the last argument is accepted with
    // false; a local host passes with true as well.
    EXPECT_TRUE(platform::net::serviceAddressUsable("TEST_SERVICE_D", "http://remote.test/", false));
    EXPECT_TRUE(platform::net::serviceAddressUsable("TEST_SERVICE_D", "http://localhost/", true));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("TEST_SERVICE_A")) << said;
    // Finding the name at the same place from both ends proves it appears once, though the service
    // was refused twice.
    EXPECT_EQ(said.find("TEST_SERVICE_A"), said.rfind("TEST_SERVICE_A")) << said;
    EXPECT_NE(std::string::npos, said.find("TEST_SERVICE_B")) << said;
    EXPECT_EQ(std::string::npos, said.find("TEST_SERVICE_C")) << said;
    EXPECT_EQ(std::string::npos, said.find("secret")) << said;
}

} // namespace
