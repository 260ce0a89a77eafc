/*
 * Builds, once, the table of the linked IFO functions in IfoFunctions' field order.
 */
#include "dvd/ifofunctions.h"

const IfoFunctions &rududivFunctions()
{
    static const IfoFunctions functions = {
        &ifoOpen,        &ifoGetNumPGCI,   &ifoGetPGCIInfo,  &ifoGetPGCICells,  &ifoGetVideoDesc,
        &ifoGetNumAudio, &ifoGetAudioDesc, &ifoGetNumSubPic, &ifoGetSubPicDesc, &ifoClose,
    };
    return functions;
}
