#pragma once

#include <QObject>

#include <stdexcept>
#include <string>

namespace vorna::test {

// A window's control by its object name, as the form names it; a missing one stops the test.
template <typename Control> Control *control(const QObject &window, const char *name)
{
    Control *found = window.findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        throw std::logic_error(std::string("no control named ") + name);
    return found;
}

} // namespace vorna::test
