// Fast operator slots for the commonest operands of Variable and LinearExpression
// (operator_fast_paths.cpp says what they take and what they leave to the registered methods).
#pragma once

namespace veloriumpy {

// Once both classes are registered.
void install_operator_fast_paths();
// The comparison slot of QuadExpression, and of GeneralExpression, once the class's operators
// are registered (setting one later would put Python's own slot back): that of the fast paths,
// which refuses the == and != that make no constraint and otherwise calls the registered
// methods. QuadExpression takes the slots of +, - and * too, which stop for a pending signal.
void install_quadratic_slots();
void install_general_comparison();

}  // namespace veloriumpy
