#include "depth_input.h"

#include <cctype>
#include <climits>

depth_input::depth depth_input::read(std::istream& in, int bound) {
    in >> std::ws;
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-')
        negative = in.get() == '-';
    const auto digit_next = [&] {
        const auto c = in.peek();
        return c != std::istream::traits_type::eof() && std::isdigit(c) != 0;
    };
    if (!digit_next())
        return {depth::kind::none, 0};
    // The magnitude, held at most one past what int can take: all that matters beyond it is
    // that the number is beyond it.
    const long long beyond = static_cast<long long>(INT_MAX) + 2;
    long long magnitude = 0;
    while (digit_next()) {
        magnitude = magnitude * 10 + (in.get() - '0');
        if (magnitude > beyond)
            magnitude = beyond;
    }
    if (negative)
        return {depth::kind::number, magnitude > -static_cast<long long>(INT_MIN)
                                         ? INT_MIN
                                         : static_cast<int>(-magnitude)};
    if (magnitude > bound)
        return {depth::kind::above_bound, 0};
    return {depth::kind::number, static_cast<int>(magnitude)};
}
