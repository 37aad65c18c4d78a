#pragma once

// Everything that decodes and encodes configuration values: the tree, the decoder and encoder
// containers, the coding of the standard value types, type texts and configuration errors.

#include "Configuration/Coding/CodingTrait.h"
#include "Configuration/Coding/ConfigCodingKey.h"
#include "Configuration/Coding/ConfigurationEnum.h"
#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/ConfigurationUrl.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/DecodingFailure.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/PlistType.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Foundation/OrderedDictionary.h"
#include "Foundation/PlistValue.h"
