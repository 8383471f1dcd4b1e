/*
 * Raises the current in-flight exception again as an ApiError, worded in the language given by the
 * strings source, if any.
 */
#include "core/api/FailureRule.h"

#include "core/errors/ApiError.h"

#include <exception>

namespace vexlo {

void FailureRule::rethrow() const
{
    throw ApiError::of(std::current_exception(), m_strings ? m_strings() : L());
}

} // namespace vexlo
