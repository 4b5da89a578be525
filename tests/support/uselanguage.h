#pragma once
// The user's language for one scope of a test (the context's gLanguage),
// put back when the scope ends.
#include "shell/context.h"

namespace tarsel::test {

class UseLanguage {
public:
    explicit UseLanguage(int code) : saved_(ctx().gLanguage) { ctx().gLanguage = code; }
    ~UseLanguage() { ctx().gLanguage = saved_; }
    UseLanguage(const UseLanguage&) = delete;
    UseLanguage& operator=(const UseLanguage&) = delete;

private:
    int saved_;
};

}  // namespace tarsel::test
