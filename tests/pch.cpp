// precompiled header carrier
