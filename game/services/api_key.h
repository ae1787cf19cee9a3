// The form check shared by the analytics client layers: a key is a fixed number of upper-case ASCII
// letters and digits. Only the verdict leaves this function, never the key.
#pragma once

#include <cstddef>
#include <string_view>

enum class ApiKeyProblem { None, Missing, Malformed };

ApiKeyProblem CheckApiKey(std::string_view key, std::size_t length);

// Logs why `serviceName` stays off, naming the expected form, once per run (the service is started
// at every level load); nothing for a good key.
void WarnAboutApiKey(std::string_view serviceName, ApiKeyProblem problem, std::size_t length);
// Lets every warning be given again, as in a new run (tests on the standby services).
void ForgetApiKeyWarnings();
