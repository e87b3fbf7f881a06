#pragma once
// Tag of the constructors through which a window derived from one of the framework's bases
// builds that base: the base loads its definition and binds its handlers but leaves the
// creation handler (OnCreate) to the most derived constructor, which runs it with
// DoCreate() once its own definition is loaded too. The public constructors of the bases
// run it themselves.
struct DerivedForm {
    explicit constexpr DerivedForm() = default;
};
inline constexpr DerivedForm kDerivedForm{};
