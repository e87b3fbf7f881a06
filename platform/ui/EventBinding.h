#pragma once
// Binds a handler found by name (a stored definition's "OnClick" = "B_SairClick") to one
// of an object's event properties. Forms, controls and grids all bind through it:
//
//     return EventBinding(event, h).On("OnClick", OnClick).On("OnExit", OnExit).Bound();
#include <any>
#include <string>

#include "core/Exception.h"

namespace ui {

class EventBinding {
public:
    EventBinding(const std::string& event, const std::any& handler) : event_(event), handler_(handler) {}

    // Assigns the handler to `property` when the event is called `name`. A handler of
    // another type throws "Handler does not fit event <name>".
    template <class F>
    EventBinding& On(const char* name, F& property) {
        if (bound_ || event_ != name) return *this;
        const F* f = std::any_cast<F>(&handler_);
        if (!f) throw core::Exception("Handler does not fit event " + event_);
        property = *f;
        bound_ = true;
        return *this;
    }

    // True when one of the names given to On() was the event.
    bool Bound() const { return bound_; }

private:
    const std::string& event_;
    const std::any& handler_;
    bool bound_ = false;
};

}  // namespace ui
