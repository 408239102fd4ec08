#!/usr/bin/env bash
# Run tovrin in batch mode on the example ring-width file ca533.rwl in the
# current folder (called by example.sh from examples/). Writes the list file
# and the log file with the run's options, then answers the start-up dialogue.
set -euo pipefail
bin="$(cd "$(dirname "$0")/.." && pwd)/build/apps/tovrin"

printf 'ca533.rwl\n' > example_files.txt

# the default options (negative exponential detrending, biweight mean), with
# bootstrap limits splined at 20 years (option 12) and the raw series saved in
# Tucson format (option 18 = 1)
cat > ca533.rwl_log.txt <<'LOG'
data file #  1  --  ca533.rwl                               
1                  !tucson ring-width format                         
-9           0     !missing values estimated (no plots)              
0            0     !no data transformation (no plots)                
1      0     0     !1st-neg expon curve (k>0), no = opt 4            
0      0     0     !2nd-no detrending performed                      
1                  !non-robust detrending methods used               
0                  !no interactive detrending                        
1                  !tree-ring indices or ratios (rt/gt)              
1            0     !non-robust autoregressive modeling               
0            0     !minimum aic pooled ar model order fit (no plots) 
0                  !pooled ar order fit to all series                
2   1   20   0     !robust mean with bootstrap limits                
0                  !no variance stabilization performed              
0     0            !no common period analysis performed              
SSSTTCC            !site-tree-core separation mask                   
50    25     0     !running rbar window/overlap (no plots)           
2                  !summary & series statistics printed              
1                  !series saved in tucson raw data format           
0                  !no spaghetti and mean chronology plots           
0            0     !no stand dynamics analyses done                  
0                  !running mean window width                        
0                  !percent growth change threshold                  
0                  !standard error limit threshold                   
LOG

# <ret> to run, the list file, the run title, batch mode "y", RETURN to quit
printf '\nexample_files.txt\nca533 example run\ny\n\n' | "$bin"
