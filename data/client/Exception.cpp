#include "data/client/Exception.h"

#if defined(_MSC_VER)
#include <intrin.h>
#define ZELM_RETURN_ADDRESS() _ReturnAddress()
#else
#define ZELM_RETURN_ADDRESS() __builtin_return_address(0)
#endif

// Out of line on purpose: the return address is then the code that raised it.
Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toUtf8()), raisedAt_(ZELM_RETURN_ADDRESS())
{
}
